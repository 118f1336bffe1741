// Textured quads from the one sprite texture, gathered in drawing order and handed to
// SDL_RenderGeometry in as few calls as the blending allows. Every quad is cut to the view first:
// SDL's software renderer stretches a picture into a scratch surface of its whole size when it
// crosses the window's edge, so a shade far larger than the screen would cost gigabytes a frame.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/sprite_atlas.h"
#include "platform/sdl/stretch_cache.h"

class QuadBatch {
public:
    // `view`: the window pixels drawn into; nothing handed to SDL reaches outside it.
    void begin(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& view);
    // Quads that follow are cut to `r` within the view as well (nullptr: to the view only).
    void setCut(const SDL_Rect* r);
    // With a stretch cache, upright whole-pixel quads are copied from pictures already stretched.
    void setStretchCache(StretchCache* cache) { stretch_ = cache; }
    // A picture over four window-pixel corners: top left, top right, bottom right, bottom left of the
    // picture as drawn. Mirrored pictures pass mirrored corners.
    void quad(const SDL_FPoint corners[4], const AtlasEntry& entry, Color tint);
    // Fills the clip rectangle with a colour, under what follows.
    void fill(Color c);
    // The pending quads on screen (or into the renderer's current target).
    void flush();
    // What a run of the pending quads draws, to tell two frames apart: equal hashes draw equal
    // pixels in `bounds`. `cutsExactly`: drawn clipped to a part of it, it gives the same pixels
    // there as drawn whole (a stretched picture's plain copy); others must be drawn whole.
    struct Piece {
        std::uint64_t hash;
        SDL_Rect bounds;
        bool cutsExactly;
        bool operator==(const Piece& o) const {
            return hash == o.hash && bounds.x == o.bounds.x && bounds.y == o.bounds.y && bounds.w == o.bounds.w && bounds.h == o.bounds.h;
        }
    };
    std::vector<Piece> pieces() const;
    // The runs of pending quads that meet `r`, drawn with the renderer's clip at `r`; they stay pending.
    void drawWithin(const SDL_Rect& r);

    // Drops the pending quads unseen.
    void discard();
    bool empty() const { return vertices_.empty(); }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* texture() const { return texture_; }
    StretchCache* stretchCache() const { return stretch_; }
    const SDL_Rect& view() const { return view_; }
    // The window pixels the pending quads touch.
    SDL_Rect bounds() const;

private:
    SDL_Renderer* renderer_ = nullptr;
    StretchCache* stretch_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Rect view_{0, 0, 0, 0};
    SDL_Rect cut_{0, 0, 0, 0};  // the view, or the part of it set by setCut
    // Pictures that cover what lies under them are copied without blending, which the software
    // renderer does several times faster; a run is a stretch of quads of one blending, or one quad
    // copied from a stretched picture (`to` its whole rectangle, `shown` the part in view).
    struct Run {
        SDL_BlendMode blend;
        int firstIndex, indexCount;
        const AtlasEntry* stretched;
        SDL_Rect to, shown;
        SDL_Color tint;
        std::uint64_t hash;
        float x0, y0, x1, y1;  // the window pixels it touches
        bool uniform;          // of pictures of one colour only
    };
    void drawRun(const Run& r);
    std::vector<Run> runs_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

SDL_Color toSdlColor(Color c);
