// Packing the art's pictures into one texture atlas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/atlas_layout.h"
#include "platform/sdl/game_area.h"

namespace {

// Packs a mixed batch of sizes with Atlas::pack and checks each returned rectangle against its
// input by index, then against the sheet's edges and the rectangles before it. The second test
// covers the refusal, where the result is empty and the reason arrives through the error string.
TEST(AtlasLayout, PlacesEveryImageInsideWithoutOverlapAndKeepsThePadding) {
    std::vector<ImageSize> sizes;
    for (int i = 0; i < 300; ++i) sizes.push_back({1 + (i * 7) % 33, 1 + (i * 13) % 29});
    sizes.push_back({200, 40});
    // An empty picture must still get an entry, or later indices would shift; it takes no room, so
    // the pair check skips it.
    sizes.push_back({0, 0});
    const int pad = 1;
    auto layout = Atlas::pack(sizes, pad, 4096);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->places.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PixelRect& a = layout->places[i];
        EXPECT_EQ(a.w, sizes[i].w);
        EXPECT_EQ(a.h, sizes[i].h);
        EXPECT_GE(a.x, pad);
        EXPECT_GE(a.y, pad);
        EXPECT_LE(a.x + a.w + pad, layout->width);
        EXPECT_LE(a.y + a.h + pad, layout->height);
        for (std::size_t j = 0; j < i; ++j) {
            const PixelRect& b = layout->places[j];
            if (a.w == 0 || b.w == 0) continue;
            // Each picture has its own border, so neighbours stand two pads apart: with pad 1, one
            // at x 1 and 10 wide lets the next start at 13.
            bool apart = a.x + a.w + 2 * pad <= b.x || b.x + b.w + 2 * pad <= a.x || a.y + a.h + 2 * pad <= b.y || b.y + b.h + 2 * pad <= a.y;
            ASSERT_TRUE(apart) << "images " << i << " and " << j << " overlap";
        }
    }
}

TEST(AtlasLayout, RefusesWhatDoesNotFitWithAReason) {
    std::string error;
    EXPECT_FALSE(Atlas::pack({{300, 300}}, 1, 256, &error));
    EXPECT_NE(error.find("256"), std::string::npos) << error;
}

}  // namespace
