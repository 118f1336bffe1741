/*
 * Gathers the sprites, the font's glyphs and a white block as 32-bit pixels, has them laid out on
 * one sheet, uploads it as a texture and works out each picture's texture coordinates. build()
 * keeps three lists in step: sources[i] is drawn at places[i] and described through slots[i]. The
 * pixels stay in memory after the upload, where StretchCache reads them. Every build begins with
 * destroy(), which ends the pointers sprite() gave out before.
 */
#include "platform/sdl/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/art.h"
#include "platform/pixel_font.h"
#include "platform/sdl/atlas_layout.h"

namespace Orientation {
// Sorts a map by which pair of terms vanishes, the crossed one (xy, yx) or the straight one (xx,
// yy). A quarter turn to the left sends right to up and up to left, so xy = -1 and yx = 1, which
// gives 1 | 2 = 3. A slanted or flattened map fits neither case and gives kNone.
int of(float xx, float xy, float yx, float yy) {
    // Rounding leaves small remains, such as a float cosine of 90 degrees near -4e-8, which must
    // still count as zero.
    auto zero = [](float v) { return std::fabs(v) < 1e-4f; };
    if (zero(xy) && zero(yx) && !zero(xx) && !zero(yy)) return (xx < 0 ? 2 : 0) | (yy < 0 ? 4 : 0);
    if (zero(xx) && zero(yy) && !zero(xy) && !zero(yx)) return 1 | (xy < 0 ? 2 : 0) | (yx < 0 ? 4 : 0);
    return kNone;
}
}  // namespace Orientation

namespace {
constexpr int kPadding = 1;     // a border of repeated edge pixels keeps neighbours out of scaled sprites
constexpr int kWhiteSide = 4;   // the white block; its inner texels are sampled

// One image to place: pixels 0xAARRGGBB, row 0 on top.
struct Source {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
};

// Moves alpha from the low byte to the high one: 0x11223344 becomes 0x44112233. If the art has too
// few pixels, the rest stay fully transparent; surplus ones are ignored.
Source fromArt(const SpriteImage& img) {
    Source s{img.width, img.height, {}};
    s.argb.assign(static_cast<std::size_t>(img.width) * img.height, 0);
    for (std::size_t i = 0; i < s.argb.size() && i < img.rgba.size(); ++i) {
        std::uint32_t p = img.rgba[i];  // 0xRRGGBBAA
        s.argb[i] = (p >> 8) | (p << 24);
    }
    return s;
}

Source fromGlyph(char c) {
    Source s{PixelFont::kGlyphWidth, PixelFont::kGlyphHeight, {}};
    s.argb.resize(static_cast<std::size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) s.argb[static_cast<std::size_t>(y) * s.w + x] = PixelFont::pixel(c, x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    return s;
}

// The picture as it looks in an orientation. Pixel centres are counted from the picture's centre,
// y up, so that the same map turns the picture and its place.
Source turned(const Source& s, int orientation) {
    bool swap = orientation & 1;
    int fx = orientation & 2 ? -1 : 1, fy = orientation & 4 ? -1 : 1;
    Source t{swap ? s.h : s.w, swap ? s.w : s.h, {}};
    t.argb.resize(s.argb.size());
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) {
            // Doubled coordinates keep the half-pixel centres whole.
            int sx = 2 * i + 1 - s.w, sy = s.h - (2 * j + 1);
            // Orientation 3 of a picture one row high with pixels A B: A has sx = -1 and sy = 0,
            // so dx = 0 and dy = -1, which is column 0, row 1 of the 1 by 2 result. B lands above
            // it, as right now points up.
            int dx = fx * (swap ? sy : sx), dy = fy * (swap ? sx : sy);
            // dx has the parity of t.w - 1 and dy that of t.h - 1, so both halvings are exact.
            int col = (dx + t.w - 1) / 2, row = (t.h - 1 - dy) / 2;
            t.argb[static_cast<std::size_t>(row) * t.w + col] = s.argb[static_cast<std::size_t>(j) * s.w + i];
        }
    return t;
}

bool isOpaque(const Source& s) {
    return std::all_of(s.argb.begin(), s.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

bool isUniform(const Source& s) {
    return std::all_of(s.argb.begin(), s.argb.end(), [&](std::uint32_t p) { return p == s.argb.front(); });
}

// Copies an image with its border of repeated edge pixels.
void blit(std::vector<std::uint32_t>& atlas, int atlasW, const PixelRect& at, const Source& s) {
    // An empty picture has no edge pixel to repeat, and std::clamp needs a lower bound no greater
    // than the upper one.
    if (s.w == 0 || s.h == 0) return;
    // Writes one texel beyond `at` on every side, so the layout must leave that border free.
    for (int y = -kPadding; y < s.h + kPadding; ++y)
        for (int x = -kPadding; x < s.w + kPadding; ++x) {
            int sx = std::clamp(x, 0, s.w - 1), sy = std::clamp(y, 0, s.h - 1);
            atlas[static_cast<std::size_t>(at.y + y) * atlasW + at.x + x] = s.argb[static_cast<std::size_t>(sy) * s.w + sx];
        }
}

// Where each packed image belongs.
struct Slot {
    // Points into sprites_, glyphs_ or white_. An unordered_map keeps its elements in place as it
    // grows, so sprites added later don't invalidate it.
    AtlasPicture* picture;
    int orientation;
    float inset;  // texels kept off the edge (the white block samples its middle only)
};
}  // namespace

bool SpriteAtlas::build(SDL_Renderer* renderer, std::string* error) {
    destroy();
    std::vector<Source> sources;
    std::vector<Slot> slots;
    std::vector<std::string> names = Art::names();
    sprites_.reserve(names.size());
    for (const std::string& n : names) {
        const SpriteImage* img = Art::find(n);
        if (!img || img->width <= 0 || img->height <= 0) continue;
        AtlasPicture& pic = sprites_[n];
        Source s = fromArt(*img);
        pic.turnable = s.w <= kMostTurnedSide && s.h <= kMostTurnedSide;
        for (int o = 1; pic.turnable && o < 8; ++o) {
            sources.push_back(turned(s, o));
            slots.push_back({&pic, o, 0});
        }
        // The picture as drawn goes in last, because moving it empties `s`, which turned() reads.
        sources.push_back(std::move(s));
        slots.push_back({&pic, 0, 0});
    }
    for (int c = PixelFont::kFirstCode; c <= PixelFont::kLastCode; ++c) {
        sources.push_back(fromGlyph(static_cast<char>(c)));
        slots.push_back({&glyphs_[static_cast<std::size_t>(c - PixelFont::kFirstCode)], 0, 0});
    }
    sources.push_back(Source{kWhiteSide, kWhiteSide, std::vector<std::uint32_t>(kWhiteSide * kWhiteSide, 0xFFFFFFFFu)});
    slots.push_back({&white_, 0, 1.0f});
    white_.uniform = true;

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int maxSide = 8192;
    // A reported limit of 0 leaves 8192 standing; a limit of 4096 lowers the side to that.
    if (info.max_texture_width > 0) maxSide = std::min(maxSide, info.max_texture_width);
    if (info.max_texture_height > 0) maxSide = std::min(maxSide, info.max_texture_height);

    std::vector<ImageSize> sizes;
    sizes.reserve(sources.size());
    for (auto& s : sources) sizes.push_back({s.w, s.h});
    auto layout = Atlas::pack(sizes, kPadding, maxSide, error);
    if (!layout) {
        destroy();
        return false;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(layout->width) * layout->height, 0);
    for (std::size_t i = 0; i < sources.size(); ++i) blit(pixels, layout->width, layout->places[i], sources[i]);

    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, layout->width, layout->height);
    if (!texture_) {
        if (error) *error = std::string("cannot make the sprite texture: ") + SDL_GetError();
        destroy();
        return false;
    }
    SDL_UpdateTexture(texture_, nullptr, pixels.data(), layout->width * 4);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = layout->width;
    height_ = layout->height;
    pixels_ = std::move(pixels);

    for (std::size_t i = 0; i < slots.size(); ++i) {
        const PixelRect& p = layout->places[i];
        AtlasEntry& e = slots[i].picture->turns[static_cast<std::size_t>(slots[i].orientation)];
        float inset = slots[i].inset;
        // A sprite 16 texels wide at x = 10 on a sheet 256 wide spans 10/256 to 26/256. The white
        // block, 4 wide, would at the same place span 11/256 to 13/256 because of its inset.
        e.u0 = (static_cast<float>(p.x) + inset) / static_cast<float>(width_);
        e.v0 = (static_cast<float>(p.y) + inset) / static_cast<float>(height_);
        e.u1 = (static_cast<float>(p.x + p.w) - inset) / static_cast<float>(width_);
        e.v1 = (static_cast<float>(p.y + p.h) - inset) / static_cast<float>(height_);
        e.opaque = isOpaque(sources[i]);
        e.uniform = !sources[i].argb.empty() && isUniform(sources[i]);
    }
    return true;
}

void SpriteAtlas::destroy() {
    // SDL_DestroyRenderer frees its textures too, so this must run while the renderer still
    // exists.
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    sprites_.clear();
    glyphs_ = {};
    white_ = {};
    pixels_.clear();
    width_ = height_ = 0;
}

const AtlasPicture* SpriteAtlas::sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

const AtlasPicture& SpriteAtlas::glyph(char c) const {
    unsigned char u = static_cast<unsigned char>(c);
    // A code below kFirstCode has no slot and would index before the array, so it shows the kBox
    // glyph.
    if (u < PixelFont::kFirstCode) u = static_cast<unsigned char>(PixelFont::kBox);
    return glyphs_[u - PixelFont::kFirstCode];
}
