/*
 * Keeps a texture of the background and layer and redraws only the rectangles where the layer's
 * pieces differ from the last update. update() makes the texture anew when the output size
 * changes, draws the differences and remembers the new state; copy() then brings parts of it to
 * the window. On failure the layer's quads are not discarded, and after drop() the next update
 * draws the whole view.
 */
#include "platform/sdl/layer_cache.h"

#include "platform/sdl/frame_damage.h"

void LayerCache::drop() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    valid_ = false;
    width_ = height_ = 0;
    pieces_.clear();
}

bool LayerCache::update(SDL_Renderer* renderer, QuadBatch& layer, const PixelRect& area, Color background, std::vector<SDL_Rect>& changed) {
    redrawn_ = 0;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (!picture_ || w != width_ || h != height_) {
        drop();
        // The window's own pixel format makes the copy back a plain copy of rows.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        if (SDL_Window* win = SDL_RenderGetWindow(renderer)) {
            Uint32 own = SDL_GetWindowPixelFormat(win);
            for (Uint32 i = 0; i < info.num_texture_formats; ++i)
                if (info.texture_formats[i] == own) format = own;
        }
        picture_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!picture_) return false;
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        width_ = w;
        height_ = h;
    }
    SDL_Color bg = toSdlColor(background);
    const SDL_Rect view{area.x, area.y, area.w, area.h};
    // Alpha is not compared, because the fill below uses 255 whatever the background's is.
    bool whole = !valid_ || area.x != area_.x || area.y != area_.y || area.w != area_.w || area.h != area_.h || bg.r != background_.r ||
                 bg.g != background_.g || bg.b != background_.b;
    std::vector<QuadBatch::Piece> now = layer.pieces();
    std::vector<SDL_Rect> redraw;
    if (whole) redraw.push_back(view);
    else FrameDamage::between(pieces_, now, redraw);
    // Settling takes the new pieces and the view into account before anything is drawn, and the
    // settled list is also what `changed` receives.
    FrameDamage::settle(redraw, now, view);
    if (!redraw.empty()) {
        if (SDL_SetRenderTarget(renderer, picture_) != 0) {
            drop();
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        for (const SDL_Rect& r : redraw) {
            // Without the clip, a quad reaching past this rectangle would be blended a second time
            // onto pixels that are kept.
            SDL_RenderSetClipRect(renderer, &r);
            SDL_RenderFillRect(renderer, &r);
            layer.drawWithin(r);
            redrawn_ += static_cast<long long>(r.w) * r.h;
        }
        // The clip belongs to the current target, so the window must be the target again before
        // its clip is set.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, &view);
    }
    layer.discard();
    changed.insert(changed.end(), redraw.begin(), redraw.end());
    pieces_ = std::move(now);
    area_ = area;
    background_ = bg;
    valid_ = true;
    return true;
}

void LayerCache::copy(SDL_Renderer* renderer, const SDL_Rect& r) const {
    if (picture_) SDL_RenderCopy(renderer, picture_, &r, &r);
}
