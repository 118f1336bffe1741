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

TEST(PixelFont, DrawsTheLatinOneLettersEachItsOwnAndTheBoxForTheRest) {
    auto ink = [](char code) {
        std::vector<bool> out;
        for (int y = 0; y < PixelFont::kGlyphHeight; ++y)
            for (int x = 0; x < PixelFont::kGlyphWidth; ++x) out.push_back(PixelFont::pixel(code, x, y));
        return out;
    };
    const auto box = ink(PixelFont::kBox);
    std::vector<std::vector<bool>> seen;
    for (int code = 0xA1; code <= 0xFF; ++code) {
        if (code == 0xAD) continue;  // the soft hyphen looks like a short hyphen
        auto g = ink(static_cast<char>(code));
        EXPECT_NE(g, std::vector<bool>(g.size(), false)) << "U+00" << std::hex << code << " has ink";
        EXPECT_NE(g, box) << "U+00" << std::hex << code;
        for (const auto& other : seen) EXPECT_NE(g, other) << "U+00" << std::hex << code << " looks like an earlier one";
        seen.push_back(g);
    }
    // Accented letters are their letter with the accent over it: é is e with ink in the top rows.
    for (int y = 2; y < PixelFont::kCapHeight; ++y)
        for (int x = 0; x < PixelFont::kGlyphWidth; ++x) EXPECT_EQ(PixelFont::pixel('\xE9', x, y), PixelFont::pixel('e', x, y));
    for (char code : {'\x01', '\x7F', '\x85'}) EXPECT_EQ(ink(code), box);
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
    // UTF-8 becomes one font code a character: Latin-1 as its code, anything else the box.
    const std::pair<const char*, const char*> cases[] = {
        {"caf\xC3\xA9!", "caf\xE9!"},
        {"T\xC3\xBCr \xE2\x98\x83 \xE6\x88\xA6\xE8\xBB\x8A", "T\xFCr \x7F \x7F\x7F"},
        {"\xC3\xB1\xC3\x9F\xC3\xBF\xC2\xA0", "\xF1\xDF\xFF\xA0"},
        {"bad \xE9 byte, cut \xE2\x98", "bad \x7F byte, cut \x7F\x7F"},
        {"\xF0\x9F\x98\x80 and \xC2\x85", "\x7F and \x7F"},
    };
    for (auto [text, codes] : cases) EXPECT_EQ(PixelFont::lines(text), std::vector<std::string>{codes}) << text;
    EXPECT_EQ(PixelFont::lineWidth(PixelFont::lines("\xC3\xA9\xE6\x88\xA6")[0]), 2 * PixelFont::kAdvance - 1) << "a character a cell";
    EXPECT_EQ(PixelFont::measure("").width, 0);
}

}  // namespace
