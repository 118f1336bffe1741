// Pictures already stretched to the size they are drawn at, for the software renderer: SDL copies
// a picture of the right size with blending several times faster than it stretches and blends in
// one go, and a battle frame draws the same few pictures at the same few sizes again and again.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "platform/sdl/sprite_atlas.h"

class StretchCache {
public:
    ~StretchCache() { clear(); }
    void setAtlas(const SpriteAtlas* atlas) { clear(); atlas_ = atlas; }
    // Draws the part `shown` (inside `to`) of the atlas picture `e` stretched over the whole-pixel
    // rectangle `to`, tinted; false when it cannot (the caller then draws it as a quad).
    bool copy(SDL_Renderer* renderer, const AtlasEntry& e, const SDL_Rect& to, const SDL_Rect& shown, SDL_Color tint);
    void clear();
    // Whether a picture drawn over `to` is kept stretched (others are drawn as quads).
    static bool fits(const SDL_Rect& to) {
        return to.w > 0 && to.h > 0 && to.w <= kMostSide && to.h <= kMostSide && static_cast<long long>(to.w) * to.h <= kMostPixels;
    }
    long long pixels() const { return pixels_; }
    bool holds(const AtlasEntry& e, int w, int h) const { return kept_.count(Key{&e, w, h}) > 0; }

    static constexpr int kMostSide = 2048;
    // All kept pictures together: about four megabytes. A battle draws a few dozen pictures at one
    // size each; when more come (a zoom, a resized window), the longest unused ones make room.
    static constexpr long long kMostPixels = 1 << 20;

private:
    struct Key {
        const AtlasEntry* entry;
        int w, h;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.entry) ^ (static_cast<std::size_t>(k.w) * 73856093u) ^ (static_cast<std::size_t>(k.h) * 19349663u);
        }
    };
    struct Kept {
        SDL_Texture* texture;
        long long pixels;
        std::uint64_t lastUse;
    };
    // An opaque picture of one colour, drawn as a fill of its tinted colour over `shown`.
    bool fillWith(SDL_Renderer* renderer, const AtlasEntry& e, const SDL_Rect& shown, SDL_Color tint);
    SDL_Texture* make(SDL_Renderer* renderer, const AtlasEntry& e, int w, int h);
    // Drops the longest unused pictures until `more` pixels fit with a quarter of the room to spare.
    void makeRoom(long long more);
    const SpriteAtlas* atlas_ = nullptr;
    std::unordered_map<Key, Kept, KeyHash> kept_;
    long long pixels_ = 0;
    std::uint64_t uses_ = 0;
};
