// The contact sheet: every loaded sprite enlarged on a checkerboard (so that transparency shows),
// labelled with its name in a small pixel font, one row of cells after another.
#include <algorithm>
#include <cstdint>

#include "platform/art.h"
#include "platform/png.h"

namespace {

constexpr int kSheetWidth = 1280;
constexpr int kPad = 6;
constexpr int kLabelScale = 2;
// Glyph size before scaling; each glyph is followed by one empty column, so a character takes (3 +
// 1) * 2 = 8 sheet pixels across.
constexpr int kGlyphW = 3, kGlyphH = 5;

// 3x5 glyphs, rows top first, three bits a row with the left pixel the high bit.
const std::uint8_t* glyph(char c) {
    static const std::uint8_t digits[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const std::uint8_t letters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
        {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
        {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
        {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
        {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};
    static const std::uint8_t underscore[5] = {0, 0, 0, 0, 7};
    static const std::uint8_t blank[5] = {0, 0, 0, 0, 0};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    if (c >= 'a' && c <= 'z') return letters[c - 'a'];
    if (c == '_') return underscore;
    // Any other character is drawn as nothing but still takes its place in the label.
    return blank;
}

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0) {}
    void put(int x, int y, std::uint32_t rgba) {
        // Pixels outside the canvas are dropped, so callers such as a label on an overlong cell
        // need not clip.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        unsigned a = rgba & 0xFF;
        if (a == 0) return;
        // Lay the colour over what is there, so half-transparent pixels show as such.
        for (int k = 0; k < 3; ++k) {
            unsigned src = (rgba >> (24 - 8 * k)) & 0xFF;
            // With alpha 128, a channel of 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150.
            p[k] = static_cast<std::uint8_t>((src * a + p[k] * (255 - a)) / 255);
        }
        // Whatever is painted leaves the sheet opaque; the source alpha has already gone into the
        // blend.
        p[3] = 255;
    }
    void fill(int x0, int y0, int w, int h, std::uint32_t rgba) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) put(x, y, rgba);
    }
    const std::uint8_t* data() const { return px_.data(); }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// Brings small and larger art to similar sizes: a 16-pixel side becomes 64, and so does a 32-pixel
// side.
int scaleOf(const SpriteImage& s) { return std::max(s.width, s.height) <= 16 ? 4 : 2; }

int labelWidth(const std::string& name) { return static_cast<int>(name.size()) * (kGlyphW + 1) * kLabelScale; }

struct Cell {
    const SpriteImage* sprite;
    int x, y, w, h;
};

}  // namespace

bool writeArtSheet(const std::string& png, std::string* error) {
    std::vector<std::string> names = Art::names();
    if (names.empty()) {
        if (error) *error = "cannot write the art sheet '" + png + "': no sprites are loaded";
        return false;
    }
    // 5 * 2 = 10 pixels of glyph plus 4 of space, of which 3 lie between the sprite and its label.
    const int labelH = kGlyphH * kLabelScale + 4;
    std::vector<Cell> cells;
    int x = kPad, y = kPad, rowH = 0;
    for (const std::string& name : names) {
        // The names come from the loaded set itself, so each lookup finds its sprite.
        const SpriteImage* s = Art::find(name);
        int sc = scaleOf(*s);
        int w = std::max(s->width * sc, labelWidth(name)), h = s->height * sc + labelH;
        // Starts a new row when the cell and its right padding would pass the sheet's edge. The
        // second test keeps a cell that is too wide for any row from leaving an empty row above
        // it.
        if (x + w + kPad > kSheetWidth && x > kPad) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        cells.push_back({s, x, y, w, h});
        x += w + kPad;
        rowH = std::max(rowH, h);
    }
    // y is still the top of the last row, so that row's height and the bottom padding are added
    // here.
    const int height = y + rowH + kPad;
    Canvas canvas(kSheetWidth, height);
    canvas.fill(0, 0, kSheetWidth, height, 0x202428FF);
    for (const Cell& c : cells) {
        const SpriteImage& s = *c.sprite;
        int sc = scaleOf(s);
        // The checkerboard's squares are 4 sheet pixels wide at either scale, and it is laid first
        // so that it shows through transparent pixels.
        for (int py = 0; py < s.height * sc; ++py)
            for (int px = 0; px < s.width * sc; ++px)
                canvas.put(c.x + px, c.y + py, ((px / 4 + py / 4) % 2) ? 0x3A3E44FF : 0x30343AFF);
        for (int py = 0; py < s.height; ++py)
            for (int px = 0; px < s.width; ++px)
                canvas.fill(c.x + px * sc, c.y + py * sc, sc, sc, s.rgba[static_cast<std::size_t>(py) * s.width + px]);
        int lx = c.x, ly = c.y + s.height * sc + 3;
        for (char ch : s.name) {
            const std::uint8_t* g = glyph(ch);
            for (int gy = 0; gy < kGlyphH; ++gy)
                for (int gx = 0; gx < kGlyphW; ++gx)
                    if (g[gy] & (4 >> gx)) canvas.fill(lx + gx * kLabelScale, ly + gy * kLabelScale, kLabelScale, kLabelScale, 0xD8DCE0FF);
            lx += (kGlyphW + 1) * kLabelScale;
        }
    }
    std::string why;
    if (!writePng(png, kSheetWidth, height, canvas.data(), &why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}
