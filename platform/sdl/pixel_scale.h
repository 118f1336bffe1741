// The scale of the world on screen. Given the grid of the game's pixel art (a tile's side in world
// units and in source pixels), the view is lowered to a whole number of screen pixels per source
// pixel when that costs little of the view's size, so that pixel art stays crisp, and is the exact
// fit otherwise. Header only and free of SDL, so that the engine's own world-to-screen conversion
// can use the same figure.
#pragma once
#include <cmath>

namespace PixelScale {
constexpr float kMostShrink = 0.10f;  // the largest share of the view given up for whole pixels

// One tile of the pixel art: its side in world units and in source pixels. Unset (zero), there is
// no grid to keep and the view is the exact fit.
struct Grid {
    float tileUnits = 0;
    float tileSourcePixels = 0;
    bool set() const { return tileUnits > 0 && tileSourcePixels > 0; }
};

// Screen pixels per world unit for an orthographic view `orthographicSize` half-units high over
// `areaHeight` pixels, drawing art of the grid `grid`.
inline float pixelsPerUnit(float areaHeight, float orthographicSize, Grid grid) {
    if (areaHeight <= 0 || orthographicSize <= 0) return 1;
    float exact = areaHeight / (2 * orthographicSize);
    if (!grid.set()) return exact;
    float perSourcePixel = exact * grid.tileUnits / grid.tileSourcePixels;
    float whole = std::floor(perSourcePixel + 1e-3f);
    if (whole >= 1 && whole <= perSourcePixel + 1e-3f && whole >= perSourcePixel * (1 - kMostShrink))
        return whole * grid.tileSourcePixels / grid.tileUnits;
    return exact;
}
}  // namespace PixelScale
