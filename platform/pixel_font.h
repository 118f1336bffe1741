// The game's pixel font, drawn here: 5-pixel-wide glyphs for ASCII 32 … 126 and the Latin-1 letters
// and signs (U+00A0 … U+00FF: é, ü, ñ, ß …), with capitals 7 pixels high and 2 rows below the
// baseline for descenders; any other character is a plain box. Usable without a window: a text can
// be rasterized straight into RGBA bytes.
//
// Texts are UTF-8. lines() turns a text into font codes, one byte a character: ASCII as it is,
// Latin-1 as its code, anything else kBox; glyph() and the rest take font codes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PixelFont {
constexpr int kGlyphWidth = 5;
constexpr int kCapHeight = 7;                          // rows from the top of a capital to the baseline
constexpr int kDescent = 2;                            // rows below the baseline (g, j, p, q, y, comma)
constexpr int kGlyphHeight = kCapHeight + kDescent;    // rows of one glyph cell
constexpr int kAdvance = kGlyphWidth + 1;              // one blank column between letters
constexpr int kLineHeight = kGlyphHeight + 2;          // baseline to baseline

constexpr char kBox = 0x7F;                            // the font code of a character it has no glyph for
constexpr int kFirstCode = 32, kLastCode = 255;        // the font codes that have glyphs

// One glyph: kGlyphHeight rows, top first; bit (kGlyphWidth - 1 - x) of a row is column x.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;
// The glyph of a font code; codes below 32 and 127 … 159 draw as the box.
const Glyph& glyph(char c);
bool pixel(char c, int x, int y);

// Splits a UTF-8 text into lines at '\n' ('\r' dropped), each a string of font codes: one code a
// character, never a piece of one.
std::vector<std::string> lines(const std::string& text);
// Width of one line of font codes, in font pixels (no blank column after the last letter).
int lineWidth(const std::string& line);
struct Size {
    int width = 0, height = 0;
};
// Size of a whole text in font pixels: the widest line by the lines' height.
Size measure(const std::string& text);

// A text in one colour on a transparent ground, each font pixel `scale` x `scale` pixels; lines are
// left-aligned. Bytes R, G, B, A per pixel, row 0 on top.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
Bitmap rasterize(const std::string& text, int scale = 1, std::uint32_t rgba = 0xFFFFFFFFu);
}  // namespace PixelFont
