// The still part of the world kept as a picture for the software renderer: the ground, the water
// and the terrain tiles change only when a brick breaks or the water ripples, yet drawing their
// hundreds of stretched copies is most of a frame's work. Each frame their quads are gathered and
// matched against the last frame's; only where they differ is the picture drawn again.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/math.h"
#include "platform/sdl/game_area.h"
#include "platform/sdl/quad_batch.h"

class LayerCache {
public:
    ~LayerCache() { drop(); }
    // Brings the kept picture of `area` (the background with `layer` over it) up to date, drawing
    // again only where the layer changed since the last call, and adds those window rectangles to
    // `changed`. The layer's quads are used up. False when the renderer cannot keep a picture:
    // the layer is then left for the caller to draw.
    bool update(SDL_Renderer* renderer, QuadBatch& layer, const PixelRect& area, Color background, std::vector<SDL_Rect>& changed);
    // Copies the part `r` of the kept picture into the renderer's window.
    void copy(SDL_Renderer* renderer, const SDL_Rect& r) const;
    void drop();  // a new atlas, a lost target, a closed window
    // The window pixels drawn again by the last update (tests read it).
    long long redrawnPixels() const { return redrawn_; }

private:
    SDL_Texture* picture_ = nullptr;
    int width_ = 0, height_ = 0;
    PixelRect area_{};
    SDL_Color background_{};
    bool valid_ = false;
    std::vector<QuadBatch::Piece> pieces_;  // the layer as last drawn
    long long redrawn_ = 0;
};
