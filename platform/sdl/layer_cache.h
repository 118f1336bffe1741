// The still part of the world kept as a picture for the software renderer: the ground, the water
// and the terrain tiles change only when a brick breaks or the water ripples, yet drawing their
// hundreds of stretched copies is most of a frame's work. Each frame their quads are gathered and
// compared by fingerprint; when nothing changed, one copy of the kept picture stands for them.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/math.h"
#include "platform/sdl/game_area.h"
#include "platform/sdl/quad_batch.h"

class LayerCache {
public:
    ~LayerCache() { drop(); }
    // Draws `layer` (over a background of `background` in `area`) into the renderer's window, from the
    // kept picture when it is the same as last time; the layer's quads are used up either way.
    // False when the renderer cannot keep a picture: the layer is then left for the caller to draw.
    bool draw(SDL_Renderer* renderer, QuadBatch& layer, const PixelRect& area, Color background);
    void drop();  // a new atlas, a lost target, a closed window
    bool redrawnLastTime() const { return redrawn_; }

private:
    SDL_Texture* picture_ = nullptr;
    int width_ = 0, height_ = 0;
    std::uint64_t key_ = 0;
    bool valid_ = false;
    bool redrawn_ = false;
};
