// The scale of the world on screen. Map tiles are 0.24 world units drawn from 8 source pixels; the
// view is lowered to a whole number of screen pixels per source pixel when that costs little of the
// view's size, so that pixel art stays crisp, and is the exact fit otherwise. Header only and free
// of SDL, so that the engine's own world-to-screen conversion can use the same figure.
#pragma once
#include <cmath>

namespace PixelScale {
constexpr float kTileUnits = 0.24f;
constexpr float kTileSourcePixels = 8;
constexpr float kMostShrink = 0.10f;  // the largest share of the view given up for whole pixels

// Screen pixels per world unit for an orthographic view `orthographicSize` half-units high over
// `areaHeight` pixels.
inline float pixelsPerUnit(float areaHeight, float orthographicSize) {
    if (areaHeight <= 0 || orthographicSize <= 0) return 1;
    float exact = areaHeight / (2 * orthographicSize);
    float perSourcePixel = exact * kTileUnits / kTileSourcePixels;
    float whole = std::floor(perSourcePixel + 1e-3f);
    if (whole >= 1 && whole <= perSourcePixel + 1e-3f && whole >= perSourcePixel * (1 - kMostShrink))
        return whole * kTileSourcePixels / kTileUnits;
    return exact;
}
}  // namespace PixelScale
