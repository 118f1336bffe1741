// Where UI controls stand on the screen, and a game area of another size for one test.
#pragma once
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/ui.h"

struct Rect {
    float x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(Vec2 screen) const { return x0 >= 0 && y0 >= 0 && x1 <= screen.x && y1 <= screen.y; }
};
inline Rect screenRect(const UIRect& r) {
    Vec2 mn = r.screenMin(), sz = r.screenSize();
    return {mn.x, mn.y, mn.x + sz.x, mn.y + sz.y};
}

// Sets the game area's size for one test and puts the standard one back, also when the test fails.
struct ScreenSize {
    explicit ScreenSize(Vec2 size) { Engine::get().ui().screenSize = size; }
    ~ScreenSize() { Engine::get().ui().screenSize = {1280, 720}; }
};
