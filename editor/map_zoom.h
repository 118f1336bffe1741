// How much of the editor's map its view shows: the map drawn `zoom` times its fitted size, shifted
// by `offset`, never leaving a gap between the map's edge and the view's. Points are in the view's
// pixels from its top-left corner, x right and y down; map points are in the map's pixels at the
// fitted size.
#pragma once
#include "platform/math.h"

class MapZoom {
public:
    // A view of `size` in which the whole map, fitted, fills it; `maxZoom` at least 1.
    void setView(Vec2 size, float maxZoom);
    float zoom() const { return zoom_; }
    float maxZoom() const { return maxZoom_; }
    Vec2 offset() const { return offset_; }  // where the map's top-left corner stands
    bool fitted() const { return zoom_ <= 1.0f; }

    void fit();
    // A zoom and offset kept from before (within the limits).
    void restore(float zoom, Vec2 offset);
    // The next step of the zoom's ladder above or below the present zoom, about a view point.
    void stepIn(Vec2 about);
    void stepOut(Vec2 about);
    // A map point placed at a view point with the zoom given (kept within the limits).
    void place(Vec2 mapPoint, Vec2 viewPoint, float zoom);
    void zoomAt(Vec2 viewPoint, float zoom) { place(toMap(viewPoint), viewPoint, zoom); }
    void panBy(Vec2 delta);
    // Shifts the least that brings a rectangle of map points wholly into the view (as much as fits).
    void reveal(Vec2 mapMin, Vec2 mapMax);

    Vec2 toMap(Vec2 viewPoint) const { return (viewPoint - offset_) / zoom_; }
    Vec2 toView(Vec2 mapPoint) const { return offset_ + mapPoint * zoom_; }
    Vec2 viewSize() const { return size_; }

private:
    void keepInside();
    Vec2 size_{1, 1};
    float zoom_ = 1, maxZoom_ = 1;
    Vec2 offset_{};
};
