#include "platform/sdl/quad_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SDL_Color toSdlColor(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(clampf(v, 0, 1) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void QuadBatch::begin(SDL_Renderer* renderer, SDL_Texture* texture) {
    renderer_ = renderer;
    texture_ = texture;
    discard();
}

void QuadBatch::discard() {
    runs_.clear();
    vertices_.clear();
    indices_.clear();
}

void QuadBatch::quad(const SDL_FPoint corners[4], const AtlasEntry& e, Color tint) {
    SDL_Color c = toSdlColor(tint);
    if (c.a == 0) return;
    SDL_BlendMode blend = e.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const SDL_FPoint* q = corners;
    bool upright = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x && q[0].x < q[1].x && q[0].y < q[3].y;
    bool whole = std::floor(q[0].x) == q[0].x && std::floor(q[0].y) == q[0].y && std::floor(q[2].x) == q[2].x && std::floor(q[2].y) == q[2].y;
    int first = static_cast<int>(indices_.size());
    if (stretch_ && upright && whole) {
        // A run of its own, copied from the stretched picture when the batch is flushed.
        SDL_Rect to{static_cast<int>(q[0].x), static_cast<int>(q[0].y), static_cast<int>(q[2].x - q[0].x), static_cast<int>(q[2].y - q[0].y)};
        runs_.push_back({blend, first, 0, &e, to, c});
    } else if (runs_.empty() || runs_.back().blend != blend || runs_.back().stretched) {
        runs_.push_back({blend, first, 0, nullptr, {}, {}});
    }
    if (vertices_.empty()) {
        minX_ = maxX_ = corners[0].x;
        minY_ = maxY_ = corners[0].y;
    }
    int base = static_cast<int>(vertices_.size());
    const SDL_FPoint uv[4] = {{e.u0, e.v0}, {e.u1, e.v0}, {e.u1, e.v1}, {e.u0, e.v1}};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(SDL_Vertex{corners[i], c, uv[i]});
        minX_ = std::min(minX_, corners[i].x); maxX_ = std::max(maxX_, corners[i].x);
        minY_ = std::min(minY_, corners[i].y); maxY_ = std::max(maxY_, corners[i].y);
    }
    // Two triangles sharing the diagonal from the first corner: the software renderer turns such a
    // pair back into a rectangle copy when it is upright.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    runs_.back().indexCount += 6;
}

void QuadBatch::fill(Color color) {
    if (!renderer_) return;
    flush();
    SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderFillRect(renderer_, SDL_RenderIsClipEnabled(renderer_) ? &clip : nullptr);
}

void QuadBatch::flush() {
    if (renderer_ && !vertices_.empty())
        for (const Run& r : runs_) {
            if (r.stretched && stretch_->copy(renderer_, *r.stretched, r.to, r.tint)) continue;
            SDL_SetTextureBlendMode(texture_, r.blend);
            SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data() + r.firstIndex,
                               r.indexCount);
        }
    discard();
}

std::uint64_t QuadBatch::fingerprint() const {
    // FNV-1a, eight bytes a step, over the vertices and where the blending changes.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    if (!vertices_.empty()) mix(vertices_.data(), vertices_.size() * sizeof(SDL_Vertex));
    for (const Run& r : runs_) {
        const int fields[4] = {static_cast<int>(r.blend), r.firstIndex, r.indexCount, r.stretched != nullptr};
        mix(fields, sizeof fields);
    }
    return h;
}

SDL_Rect QuadBatch::bounds() const {
    if (vertices_.empty()) return {0, 0, 0, 0};
    int x0 = static_cast<int>(std::floor(minX_)), y0 = static_cast<int>(std::floor(minY_));
    int x1 = static_cast<int>(std::ceil(maxX_)), y1 = static_cast<int>(std::ceil(maxY_));
    return {x0, y0, x1 - x0, y1 - y0};
}
