// The map's view taking pointers: painting by one finger or the mouse, zoom and pan by two fingers
// and by the wheel.
#include <algorithm>
#include <cmath>

#include "editor/editor_controller.h"
#include "editor/tile_line.h"

// Gives fractional tiles, so 2.5 across is the middle of column 2; a point off the map is not
// refused here. mapView carries the zoom as its scale, so tilePixels stays at the fitted size.
bool MapPainter::toTiles(Vec2 screen, Vec2& tiles) const {
    Vec2 local;
    if (!editor || !ScreenPointToLocalPointInRectangle(*editor->mapView->uiRect(), screen, local)) return false;
    tiles = {local.x / editor->tilePixels, -local.y / editor->tilePixels};
    return true;
}

Vec2 MapPainter::toView(Vec2 screen) const {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*gameObject()->uiRect(), screen, local)) return {};
    return {local.x, -local.y};
}

// Needs two fingers in the list. Drags are measured from the values kept here, not from the
// previous event, so small errors do not add up. The span is at least 1 because OnDrag divides by
// it.
void MapPainter::startPinch() {
    Vec2 a = toView(fingers_[0].at), b = toView(fingers_[1].at);
    MapZoom& z = editor->mapZoom();
    pinchMapPoint_ = z.toMap((a + b) * 0.5f);
    pinchZoom_ = z.zoom();
    pinchSpan_ = std::max(1.0f, std::hypot(a.x - b.x, a.y - b.y));
}

void MapPainter::OnPointerDown(const PointerEvent& e) {
    if (!editor) return;
    fingers_.push_back({e.pointerId, e.position});
    if (fingers_.size() == 1 && !gesture_) {
        down_ = toTiles(e.position, last_);
        if (down_) editor->strokeAt(static_cast<int>(std::floor(last_.x)), static_cast<int>(std::floor(last_.y)));
        return;
    }
    // A second finger turns the stroke into a gesture and cancels what was begun. gesture_ then
    // holds until the last finger lifts, so the one left behind does not paint.
    if (!gesture_) {
        gesture_ = true;
        down_ = false;
        editor->strokeCancel();
    }
    if (fingers_.size() >= 2) startPinch();
}

void MapPainter::OnDrag(const PointerEvent& e) {
    if (!editor) return;
    auto f = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& g) { return g.id == e.pointerId; });
    if (f == fingers_.end()) return;
    f->at = e.position;
    if (gesture_) {
        if (fingers_.size() < 2 || f - fingers_.begin() >= 2) return;  // a third finger, or one left: no paint, no zoom
        Vec2 a = toView(fingers_[0].at), b = toView(fingers_[1].at);
        float span = std::max(1.0f, std::hypot(a.x - b.x, a.y - b.y));
        // Fingers 100 pixels apart at zoom 2 that spread to 150 give 2 * 150 / 100 = 3, with the
        // kept map point under their new midpoint.
        editor->mapZoom().place(pinchMapPoint_, (a + b) * 0.5f, pinchZoom_ * span / pinchSpan_);
        editor->refreshZoom();
        return;
    }
    Vec2 now;
    if (!toTiles(e.position, now)) return;
    // Joining the last position to this one leaves no gaps when the pointer jumps several tiles
    // between events.
    editor->strokeAlong(tilesOnLine(down_ ? last_ : now, now));
    last_ = now;
    down_ = true;
}

void MapPainter::OnPointerUp(const PointerEvent& e) {
    // Erasing moves later fingers forward, so the first two may be a new pair; without a fresh
    // startPinch() the map would jump.
    std::erase_if(fingers_, [&](const Finger& g) { return g.id == e.pointerId; });
    if (gesture_) {
        if (fingers_.empty()) gesture_ = false;
        else if (fingers_.size() >= 2) startPinch();  // the two left go on from where they are
        return;
    }
    down_ = false;
    if (editor) editor->strokeEnd();
}

void MapPainter::OnScroll(const ScrollEvent& e) {
    if (!editor) return;
    constexpr float kPixelsAStep = 48;
    MapZoom& z = editor->mapZoom();
    if (e.ctrl) {
        // One step up multiplies the zoom by 1.25 and one step down divides by it, so the two
        // cancel within the limits.
        z.zoomAt(toView(e.position), z.zoom() * std::pow(1.25f, e.steps.y));
    } else {
        // The wheel turned up shows what lies above; a wheel's right turn what lies right.
        Vec2 steps = e.shift ? Vec2{e.steps.y, 0} : e.steps;
        z.panBy({-steps.x * kPixelsAStep, steps.y * kPixelsAStep});
    }
    editor->refreshZoom();
}
