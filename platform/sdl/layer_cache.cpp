#include "platform/sdl/layer_cache.h"

void LayerCache::drop() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    valid_ = false;
    width_ = height_ = 0;
}

bool LayerCache::draw(SDL_Renderer* renderer, QuadBatch& layer, const PixelRect& area, Color background) {
    redrawn_ = false;
    if (layer.empty()) return true;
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
    std::uint64_t key = layer.fingerprint() ^ (static_cast<std::uint64_t>(bg.r) << 56 | static_cast<std::uint64_t>(bg.g) << 48 |
                                               static_cast<std::uint64_t>(bg.b) << 40) ^
                        (static_cast<std::uint64_t>(area.x) << 20 | static_cast<std::uint64_t>(area.y) << 4);
    SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_Rect box = layer.bounds(), shown{};
    if (!SDL_IntersectRect(&box, &clip, &shown)) {
        layer.discard();  // nothing of it is in view
        return true;
    }
    if (!valid_ || key != key_) {
        if (SDL_SetRenderTarget(renderer, picture_) != 0) {
            drop();
            return false;
        }
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer, &shown);
        layer.flush();
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, &clip);
        key_ = key;
        valid_ = true;
        redrawn_ = true;
    } else {
        layer.discard();  // the kept picture stands for these quads
    }
    SDL_RenderCopy(renderer, picture_, &shown, &shown);
    return true;
}
