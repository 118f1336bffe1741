// The game's own pixel font: ink for every printable character, lines rasterized at a scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_font.h"

namespace {

TEST(PixelFont, HasInkForEveryPrintableCharacterButTheSpace) {
    for (int c = 33; c <= 126; ++c) {
        int ink = 0;
        for (int y = 0; y < PixelFont::kGlyphHeight; ++y)
            for (int x = 0; x < PixelFont::kGlyphWidth; ++x) ink += PixelFont::pixel(static_cast<char>(c), x, y);
        EXPECT_GT(ink, 0) << "character " << static_cast<char>(c);
    }
    for (int y = 0; y < PixelFont::kGlyphHeight; ++y)
        for (int x = 0; x < PixelFont::kGlyphWidth; ++x) {
            EXPECT_FALSE(PixelFont::pixel(' ', x, y));
        }
    // Descenders reach below the baseline; capitals do not.
    EXPECT_TRUE(PixelFont::pixel('g', 1, PixelFont::kCapHeight + 1));
    for (int x = 0; x < PixelFont::kGlyphWidth; ++x) {
        EXPECT_FALSE(PixelFont::pixel('E', x, PixelFont::kCapHeight));
    }
}

TEST(PixelFont, RasterizesLinesAtAScale) {
    PixelFont::Bitmap b = PixelFont::rasterize("Hi\nA", 2, 0x11223344u);
    EXPECT_EQ(b.width, (2 * PixelFont::kAdvance - 1) * 2);
    EXPECT_EQ(b.height, (PixelFont::kLineHeight + PixelFont::kGlyphHeight) * 2);
    ASSERT_EQ(b.rgba.size(), static_cast<std::size_t>(b.width * b.height * 4));
    // 'H' has ink in its top-left corner: a 2x2 block of the colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const std::uint8_t* p = &b.rgba[static_cast<std::size_t>(y * b.width + x) * 4];
            EXPECT_EQ(p[0], 0x11);
            EXPECT_EQ(p[1], 0x22);
            EXPECT_EQ(p[2], 0x33);
            EXPECT_EQ(p[3], 0x44);
        }
    EXPECT_EQ(b.rgba[static_cast<std::size_t>(2 * 4 + 3)], 0);  // 'H' column 1 of row 0 is blank
    // Bytes outside ASCII become one '?' a character.
    EXPECT_EQ(PixelFont::lines("caf\xC3\xA9!"), std::vector<std::string>{"caf?!"});
    EXPECT_EQ(PixelFont::measure("").width, 0);
}

}  // namespace
