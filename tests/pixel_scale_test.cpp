// The crisp world scale: whole screen pixels per source pixel of the art's grid where that costs
// little of the view.
#include <gtest/gtest.h>

#include "vocabulary/tile_kinds.h"
#include "platform/sdl/pixel_scale.h"

namespace {

TEST(PixelScale, LowersToWholeScreenPixelsPerSourcePixelOnlyWhenLittleIsLost) {
    const PixelScale::Grid game{kTileSize, kTileSourcePixels};  // 8 source pixels a 0.24 tile
    struct Case {
        float height, ortho;
        PixelScale::Grid grid;
        float ppu;
    } cases[] = {
        {720, 3.3f, game, 100},            // exact 109.1: 3 screen pixels a source pixel give up 8 %
        {1440, 3.3f, game, 200},           // 6 a source pixel
        {1080, 3.3f, game, 1080 / 6.6f},   // 4 instead of 4.9 would give up 18 %: exact
        {100, 3.3f, game, 100 / 6.6f},     // less than one screen pixel a source pixel: exact
        {180, 0.9f, game, 100},            // exactly whole already
        {720, 3.3f, {0.5f, 8}, 720 / 6.6f},  // coarser art: 6 instead of 6.8 would give up 12 %: exact
        {720, 3.3f, {0.24f, 4}, 100},      // 6 screen pixels a source pixel of 4-pixel tiles
        {720, 3.3f, {}, 720 / 6.6f},       // no grid: exact
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PixelScale::pixelsPerUnit(c.height, c.ortho, c.grid), c.ppu, 1e-3f)
            << c.height << " " << c.ortho << " " << c.grid.tileUnits << "/" << c.grid.tileSourcePixels;
}

}  // namespace
