/*
 * Cuts the window to the allowed aspect range, centres the result and maps window pixels into it.
 */
#include "platform/sdl/game_area.h"

#include <cmath>

namespace GameArea {
PixelRect fit(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    double aspect = static_cast<double>(w) / h;
    PixelRect r{0, 0, w, h};
    if (aspect < kNarrowest) {
        // A 1600 by 1200 window is too narrow, so the height becomes 900 and y 150.
        r.h = static_cast<int>(std::lround(w / kNarrowest));
        if (r.h < 1) r.h = 1;
    } else if (aspect > kWidest) {
        r.w = static_cast<int>(std::lround(h * kWidest));
        if (r.w < 1) r.w = 1;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

Vec2 toGame(const PixelRect& area, float windowX, float windowY) {
    return {windowX - static_cast<float>(area.x), static_cast<float>(area.y + area.h) - windowY};
}
}  // namespace GameArea
