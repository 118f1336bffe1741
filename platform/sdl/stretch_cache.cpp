#include "platform/sdl/stretch_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

void StretchCache::clear() {
    for (auto& k : kept_) SDL_DestroyTexture(k.second.texture);
    kept_.clear();
    pixels_ = 0;
}

void StretchCache::makeRoom(long long more) {
    if (pixels_ + more <= kMostPixels) return;
    std::vector<std::pair<std::uint64_t, Key>> byUse;
    byUse.reserve(kept_.size());
    for (const auto& k : kept_) byUse.emplace_back(k.second.lastUse, k.first);
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [use, key] : byUse) {
        if (pixels_ + more <= kMostPixels * 3 / 4) break;
        auto it = kept_.find(key);
        pixels_ -= it->second.pixels;
        SDL_DestroyTexture(it->second.texture);
        kept_.erase(it);
    }
}

bool StretchCache::fillWith(SDL_Renderer* renderer, const AtlasEntry& e, const SDL_Rect& shown, SDL_Color tint) {
    // Stretched, one colour over a large rectangle (an upright phone's whole cover) costs a picture of
    // that size and a tinted copy of it; a fill of the colour the copy gives (each channel times the
    // tint, over 255, as SDL tints) lays down the same pixels for a fraction of it.
    if (!atlas_ || atlas_->pixels().empty()) return false;
    int aw = atlas_->width(), ah = atlas_->height();
    int x = std::clamp(static_cast<int>(e.u0 * aw), 0, aw - 1), y = std::clamp(static_cast<int>(e.v0 * ah), 0, ah - 1);
    std::uint32_t argb = atlas_->pixels()[static_cast<std::size_t>(y) * aw + x];
    auto tinted = [](std::uint32_t channel, Uint8 by) { return static_cast<Uint8>(channel * by / 255); };
    Uint8 r0, g0, b0, a0;
    SDL_BlendMode blend0;
    SDL_GetRenderDrawColor(renderer, &r0, &g0, &b0, &a0);
    SDL_GetRenderDrawBlendMode(renderer, &blend0);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, tinted(argb >> 16 & 0xff, tint.r), tinted(argb >> 8 & 0xff, tint.g), tinted(argb & 0xff, tint.b), 255);
    bool done = SDL_RenderFillRect(renderer, &shown) == 0;
    SDL_SetRenderDrawColor(renderer, r0, g0, b0, a0);
    SDL_SetRenderDrawBlendMode(renderer, blend0);
    return done;
}

SDL_Texture* StretchCache::make(SDL_Renderer* renderer, const AtlasEntry& e, int w, int h) {
    const std::vector<std::uint32_t>& src = atlas_->pixels();
    int aw = atlas_->width(), ah = atlas_->height();
    float x0 = e.u0 * aw, y0 = e.v0 * ah, sw = (e.u1 - e.u0) * aw, sh = (e.v1 - e.v0) * ah;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Nearest texel of each pixel's centre, as the renderer samples.
        int sy = std::min(ah - 1, static_cast<int>(y0 + (y + 0.5f) * sh / h));
        for (int x = 0; x < w; ++x) {
            int sx = std::min(aw - 1, static_cast<int>(x0 + (x + 0.5f) * sw / w));
            out[static_cast<std::size_t>(y) * w + x] = src[static_cast<std::size_t>(sy) * aw + sx];
        }
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, out.data(), w * 4);
    SDL_SetTextureBlendMode(t, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

bool StretchCache::copy(SDL_Renderer* renderer, const AtlasEntry& e, const SDL_Rect& to, const SDL_Rect& shown, SDL_Color tint) {
    if (shown.w <= 0 || shown.h <= 0) return true;
    if (e.uniform && e.opaque && tint.a == 255 && fillWith(renderer, e, shown, tint)) return true;
    // A picture of one colour looks the same in any part: only the part in view is kept.
    const SDL_Rect& size = e.uniform ? shown : to;
    if (!atlas_ || atlas_->pixels().empty() || !fits(size)) return false;
    Key key{&e, size.w, size.h};
    auto it = kept_.find(key);
    if (it == kept_.end()) {
        long long pixels = static_cast<long long>(size.w) * size.h;
        makeRoom(pixels);
        SDL_Texture* t = make(renderer, e, size.w, size.h);
        if (!t) return false;
        it = kept_.emplace(key, Kept{t, pixels, 0}).first;
        pixels_ += pixels;
    }
    it->second.lastUse = ++uses_;
    SDL_Texture* t = it->second.texture;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_SetTextureBlendMode(t, e.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The part in view is a plain copy of the same pixels: cut, the picture stays exact.
    const SDL_Rect from{shown.x - size.x, shown.y - size.y, shown.w, shown.h};
    return SDL_RenderCopy(renderer, t, &from, &shown) == 0;
}
