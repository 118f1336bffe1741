// Where the game stands in the window: the window's pixels letterboxed (bars above and below) or
// pillarboxed (bars at the sides) to an aspect ratio between 4:3 (a tablet held sideways) and 21:9,
// and the mapping of window pixels into the game area's pixels, which count from its bottom-left
// corner, y up.
#pragma once
#include "platform/math.h"

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // window pixels, y down
    bool operator==(const PixelRect&) const = default;
};

namespace GameArea {
constexpr double kNarrowest = 4.0 / 3.0;
constexpr double kWidest = 21.0 / 9.0;

// The largest centred rectangle of the window whose aspect ratio is clamped to the range above.
PixelRect fit(int windowPixelsW, int windowPixelsH);
// A window pixel (x right, y down, may lie in the bars) in game-area pixels (origin bottom left).
Vec2 toGame(const PixelRect& area, float windowX, float windowY);
}  // namespace GameArea
