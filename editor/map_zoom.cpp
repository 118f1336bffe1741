/*
 * Keeps the zoom between 1 and its maximum and the offset where the map still covers the view.
 * Zooming goes through place(), which works out the offset from a map point and the view point it
 * must stand at; moves of the offset end in keepInside().
 */
#include "editor/map_zoom.h"

#include <algorithm>
#include <array>

namespace {
// The steps the buttons and keys go through; a pinch stops anywhere between them.
constexpr std::array<float, 13> kLadder = {1, 1.5f, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
}  // namespace

void MapZoom::setView(Vec2 size, float maxZoom) {
    size_ = size;
    maxZoom_ = std::max(1.0f, maxZoom);
    zoom_ = std::clamp(zoom_, 1.0f, maxZoom_);
    keepInside();
}

void MapZoom::fit() {
    zoom_ = 1;
    offset_ = {};
}

// Comes after setView(): maxZoom_ starts at 1 and would cut a kept zoom of 3 down to 1.
void MapZoom::restore(float zoom, Vec2 offset) {
    zoom_ = std::clamp(zoom, 1.0f, maxZoom_);
    offset_ = offset;
    keepInside();
}

void MapZoom::stepIn(Vec2 about) {
    float next = maxZoom_;
    // The 1% slack skips a step already all but reached: from 2.99 the next is 4, not 3.
    for (float z : kLadder)
        if (z > zoom_ * 1.01f) {
            next = std::min(z, maxZoom_);
            break;
        }
    zoomAt(about, next);
}

void MapZoom::stepOut(Vec2 about) {
    float next = 1;
    for (float z : kLadder)
        if (z < zoom_ * 0.99f) next = z;
    zoomAt(about, next);
}

void MapZoom::place(Vec2 mapPoint, Vec2 viewPoint, float zoom) {
    zoom_ = std::clamp(zoom, 1.0f, maxZoom_);
    offset_ = viewPoint - mapPoint * zoom_;
    keepInside();
}

void MapZoom::panBy(Vec2 delta) {
    offset_ += delta;
    keepInside();
}

void MapZoom::reveal(Vec2 mapMin, Vec2 mapMax) {
    Vec2 a = toView(mapMin), b = toView(mapMax);
    // A rectangle too large for the view keeps its left edge visible: from 30 to 150 in a view of
    // 100, it shifts by min(50, 30) = 30.
    if (a.x < 0) offset_.x -= a.x;
    else if (b.x > size_.x) offset_.x -= std::min(b.x - size_.x, a.x);
    if (a.y < 0) offset_.y -= a.y;
    else if (b.y > size_.y) offset_.y -= std::min(b.y - size_.y, a.y);
    keepInside();
}

void MapZoom::keepInside() {
    // The map, zoom times the view's size, covers the view whole.
    offset_.x = std::clamp(offset_.x, size_.x - size_.x * zoom_, 0.0f);
    offset_.y = std::clamp(offset_.y, size_.y - size_.y * zoom_, 0.0f);
}
