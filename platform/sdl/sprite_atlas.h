// Every picture the front end draws, in one texture with nearest filtering: the sprites of the art,
// the glyphs of the pixel font and a white block for plain rectangles and lines. Small sprites are
// also packed turned and mirrored (the eight quarter-turn orientations), so that a tank heading
// left is still drawn as an upright rectangle copy, which every renderer does fastest.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pixel_font.h"

struct AtlasEntry {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates of the top-left and bottom-right corners
    bool opaque = false;                    // every pixel fully covers what lies under it
    bool uniform = false;                   // one colour: any part of it looks like any other
};

// Orientations of a picture on screen, y up: bit 0 swaps the picture's axes, then bit 1 negates x
// and bit 2 negates y. 0 is the picture as drawn.
namespace Orientation {
constexpr int kNone = -1;  // not a quarter turn: drawn through its four corners
// The orientation of a linear map whose columns are where the picture's right and up go, or kNone.
int of(float xx, float xy, float yx, float yy);
}  // namespace Orientation

struct AtlasPicture {
    std::array<AtlasEntry, 8> turns{};  // by orientation; only [0] unless `turnable`
    bool turnable = false;
    bool uniform = false;  // one colour: every orientation looks the same
};

class SpriteAtlas {
public:
    SpriteAtlas() = default;
    ~SpriteAtlas() { destroy(); }
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Packs the art's sprites as they are now; false with a reason.
    bool build(SDL_Renderer* renderer, std::string* error);
    void destroy();

    SDL_Texture* texture() const { return texture_; }
    const AtlasPicture* sprite(const std::string& name) const;
    const AtlasPicture& glyph(char c) const;
    const AtlasPicture& white() const { return white_; }
    std::size_t spriteCount() const { return sprites_.size(); }
    // The atlas's pixels as uploaded, 0xAARRGGBB, row 0 on top.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

    static constexpr int kMostTurnedSide = 32;  // larger sprites are packed as drawn only

private:
    SDL_Texture* texture_ = nullptr;
    std::unordered_map<std::string, AtlasPicture> sprites_;
    std::array<AtlasPicture, PixelFont::kLastCode - PixelFont::kFirstCode + 1> glyphs_{};
    AtlasPicture white_;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0, height_ = 0;
};
