/*
 * Gathers textured quads in one shared list of vertices and indices, split into runs that each
 * need a single SDL call, and draws them later. begin() sets the target and the view, setCut()
 * narrows what follows, and quad() clips, hashes and appends. flush() then draws the runs in order
 * and empties the lists, while drawWithin() draws them and leaves them pending. Runs refer to the
 * lists by position, so the three lists are filled and cleared together. A run may also keep a
 * pointer to the AtlasEntry it was given, which has to stay valid until the run is drawn or
 * discarded.
 */
#include "platform/sdl/quad_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// FNV-1a-like, eight bytes a step in two interleaved lanes (so that the multiplications overlap),
// the lanes folded together at the end.
std::uint64_t mix(std::uint64_t h, const void* data, std::size_t n) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    const auto* p = static_cast<const unsigned char*>(data);
    // The second lane needs a start of its own: from equal starts, data whose two halves match in
    // each step would leave both lanes equal, and the fold at the end would cancel them to zero.
    std::uint64_t other = h ^ 0x9E3779B97F4A7C15ull;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        h = (h ^ a) * kPrime;
        other = (other ^ b) * kPrime;
        h ^= h >> 29;
        other ^= other >> 29;
    }
    // Up to 15 bytes are left here: one word of eight if there is one, then single bytes. Five
    // vertices of 20 bytes make 100: six steps of 16, then four single bytes.
    if (i + 8 <= n) {
        std::uint64_t a;
        std::memcpy(&a, p + i, 8);
        h = (h ^ a) * kPrime;
        i += 8;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * kPrime;
    h = (h ^ other) * kPrime;
    return h ^ (h >> 29);
}

struct Corner {
    float x, y, u, v;
};

// Cuts the convex polygon `poly` of `n` corners (room for 8) to the rectangle [x0, x1] x [y0, y1],
// one side at a time, the texture coordinates following along each edge; the corners left.
int clipPolygon(Corner* poly, int n, float x0, float y0, float x1, float y1) {
    // One straight cut adds at most one corner to a convex polygon, so the four corners of a quad
    // become eight at most after four sides.
    Corner buffer[8];
    Corner* in = poly;
    Corner* out = buffer;
    // Each side as the signed distance of a corner inside it.
    auto distance = [&](int side, const Corner& c) {
        switch (side) {
            case 0: return c.x - x0;
            case 1: return x1 - c.x;
            case 2: return c.y - y0;
            default: return y1 - c.y;
        }
    };
    for (int side = 0; side < 4 && n > 0; ++side) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Corner& a = in[i];
            const Corner& b = in[(i + 1) % n];
            float da = distance(side, a), db = distance(side, b);
            if (da >= 0) out[m++] = a;
            if ((da >= 0) != (db >= 0) && m < 8) {
                // The signs differ, so the divisor is never zero. With x0 = 0, an edge from x =
                // -10 to x = 30 has da = -10 and db = 30, so t = 0.25 and the new corner lies at x
                // = 0.
                float t = da / (da - db);
                out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
            }
        }
        // Points cut exactly onto a side stay on it.
        for (int i = 0; i < m; ++i) {
            out[i].x = std::clamp(out[i].x, x0, x1);
            out[i].y = std::clamp(out[i].y, y0, y1);
        }
        // The corners left by this side are the input of the next; after an even number of sides
        // they are back in `poly`.
        std::swap(in, out);
        n = m;
    }
    if (in != poly) std::copy(in, in + n, poly);
    return n;
}
}  // namespace

SDL_Color toSdlColor(Color c) {
    if (c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1) return {255, 255, 255, 255};  // most pictures are drawn as they are
    // Clamped before the conversion, since a value outside 0 to 255 would wrap in a Uint8. 0.5
    // gives 127.5, which rounds to 128; 1.5 gives 255.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(clampf(v, 0, 1) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Quads still pending are dropped, not drawn, so flush() has to come first if they are wanted. The
// stretch cache stays as it was set.
void QuadBatch::begin(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& view) {
    renderer_ = renderer;
    texture_ = texture;
    view_ = view;
    cut_ = view;
    discard();
}

void QuadBatch::setCut(const SDL_Rect* r) {
    // Starts from the view each time, so a new cut replaces the last one instead of narrowing it
    // further. If nothing is left, the size is zero and quad() drops what follows.
    cut_ = view_;
    if (r && !SDL_IntersectRect(&view_, r, &cut_)) cut_ = {view_.x, view_.y, 0, 0};
}

void QuadBatch::discard() {
    runs_.clear();
    vertices_.clear();
    indices_.clear();
}

void QuadBatch::quad(const SDL_FPoint corners[4], const AtlasEntry& e, Color tint) {
    SDL_Color c = toSdlColor(tint);
    // Tested after the conversion to bytes, so an alpha such as 0.001, which rounds to 0, is
    // dropped too.
    if (c.a == 0 || cut_.w <= 0 || cut_.h <= 0) return;
    const SDL_FPoint* q = corners;
    const float x0 = static_cast<float>(cut_.x), y0 = static_cast<float>(cut_.y);
    const float x1 = static_cast<float>(cut_.x + cut_.w), y1 = static_cast<float>(cut_.y + cut_.h);
    float lowX = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), highX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    float lowY = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), highY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    if (highX <= x0 || lowX >= x1 || highY <= y0 || lowY >= y1) return;  // wholly out of view
    Corner poly[8] = {{q[0].x, q[0].y, e.u0, e.v0}, {q[1].x, q[1].y, e.u1, e.v0}, {q[2].x, q[2].y, e.u1, e.v1}, {q[3].x, q[3].y, e.u0, e.v1}};
    int n = 4;
    if (lowX < x0 || highX > x1 || lowY < y0 || highY > y1) {
        n = clipPolygon(poly, n, x0, y0, x1, y1);
        if (n < 3) return;
    }

    // Both the picture and the tint must be opaque to skip blending; one translucent tint puts
    // even an opaque picture in a blended run.
    SDL_BlendMode blend = e.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // The strict comparisons leave out mirrored and empty quads, so those go to SDL as triangles.
    bool upright = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x && q[0].x < q[1].x && q[0].y < q[3].y;
    bool whole = std::floor(q[0].x) == q[0].x && std::floor(q[0].y) == q[0].y && std::floor(q[2].x) == q[2].x && std::floor(q[2].y) == q[2].y;
    int first = static_cast<int>(indices_.size());
    auto startRun = [&](const AtlasEntry* stretched, SDL_Rect to, SDL_Rect shown) {
        Run r{blend, first, 0, stretched, to, shown, c, 1469598103934665603ull, poly[0].x, poly[0].y, poly[0].x, poly[0].y, true};
        // The hash starts from what the vertices don't tell: the blending, the stretched picture
        // and its full size. The picture counts by address, so hashes compare only while the atlas
        // entries stay where they are.
        const std::uintptr_t fields[3] = {static_cast<std::uintptr_t>(blend), reinterpret_cast<std::uintptr_t>(stretched),
                                          static_cast<std::uintptr_t>(to.w) << 32 | static_cast<std::uint32_t>(to.h)};
        r.hash = mix(r.hash, fields, sizeof fields);
        runs_.push_back(r);
    };
    if (stretch_ && upright && whole) {
        // A run of its own, copied from the stretched picture when the batch is flushed.
        SDL_Rect to{static_cast<int>(q[0].x), static_cast<int>(q[0].y), static_cast<int>(q[2].x - q[0].x), static_cast<int>(q[2].y - q[0].y)};
        SDL_Rect shown{};
        SDL_IntersectRect(&to, &cut_, &shown);
        startRun(&e, to, shown);
    } else if (runs_.empty() || runs_.back().blend != blend || runs_.back().stretched) {
        // Only the last run can be joined, as joining an earlier one would change the drawing
        // order. A stretched run holds one quad, so whatever follows it starts anew.
        startRun(nullptr, {}, {});
    }
    if (vertices_.empty()) {
        // discard() leaves the old limits in place, so the first quad has to set them afresh.
        minX_ = maxX_ = poly[0].x;
        minY_ = maxY_ = poly[0].y;
    }
    Run& run = runs_.back();
    run.uniform = run.uniform && e.uniform;
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        // Stretched runs get vertices as well: drawRun() falls back on them when the copy fails.
        vertices_.push_back(SDL_Vertex{{poly[i].x, poly[i].y}, c, {poly[i].u, poly[i].v}});
        minX_ = std::min(minX_, poly[i].x); maxX_ = std::max(maxX_, poly[i].x);
        minY_ = std::min(minY_, poly[i].y); maxY_ = std::max(maxY_, poly[i].y);
        run.x0 = std::min(run.x0, poly[i].x); run.x1 = std::max(run.x1, poly[i].x);
        run.y0 = std::min(run.y0, poly[i].y); run.y1 = std::max(run.y1, poly[i].y);
    }
    run.hash = mix(run.hash, &vertices_[static_cast<std::size_t>(base)], sizeof(SDL_Vertex) * static_cast<std::size_t>(n));
    // Triangles fanning from the first corner: for a quad, two sharing the diagonal from it, which
    // the software renderer turns back into a rectangle copy when it is upright.
    for (int i = 1; i + 1 < n; ++i)
        for (int k : {0, i, i + 1}) indices_.push_back(base + k);
    // A fan over n corners has n - 2 triangles: five corners give three triangles and nine
    // indices.
    run.indexCount += 3 * (n - 2);
}

void QuadBatch::fill(Color color) {
    if (!renderer_) return;
    // Pending quads were asked for before the fill, so they must be drawn before it covers them.
    flush();
    SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_RenderFillRect(renderer_, SDL_RenderIsClipEnabled(renderer_) ? &clip : nullptr);
}

void QuadBatch::drawRun(const Run& r) {
    // The cache in use when the run was gathered has to stay set until here, since a stretched run
    // uses it without a check.
    if (r.stretched && stretch_->copy(renderer_, *r.stretched, r.to, r.shown, r.tint)) return;
    SDL_SetTextureBlendMode(texture_, r.blend);
    // Indices count from the start of the whole vertex list, so the full list is passed with only
    // this run's part of the indices.
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data() + r.firstIndex, r.indexCount);
}

void QuadBatch::flush() {
    if (renderer_ && !vertices_.empty())
        for (const Run& r : runs_) drawRun(r);
    discard();
}

namespace {
// Rounds outward, so that pixels touched in part are included: 2.3 to 5.1 gives left 2 and width
// 4. floor also takes -0.5 to -1, where a plain cast would give 0.
SDL_Rect pixelsOf(float x0, float y0, float x1, float y1) {
    int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}
}  // namespace

std::vector<QuadBatch::Piece> QuadBatch::pieces() const {
    std::vector<Piece> out;
    out.reserve(runs_.size());
    for (const Run& r : runs_)
        out.push_back({r.hash, pixelsOf(r.x0, r.y0, r.x1, r.y1), r.uniform || (r.stretched != nullptr && StretchCache::fits(r.to))});
    return out;
}

void QuadBatch::drawWithin(const SDL_Rect& rect) {
    if (!renderer_ || vertices_.empty()) return;
    // The clip is left set on return; the caller has to restore it before drawing elsewhere.
    SDL_RenderSetClipRect(renderer_, &rect);
    for (const Run& r : runs_) {
        SDL_Rect box = pixelsOf(r.x0, r.y0, r.x1, r.y1);
        if (SDL_HasIntersection(&box, &rect)) drawRun(r);
    }
}

SDL_Rect QuadBatch::bounds() const {
    if (vertices_.empty()) return {0, 0, 0, 0};
    int x0 = static_cast<int>(std::floor(minX_)), y0 = static_cast<int>(std::floor(minY_));
    int x1 = static_cast<int>(std::ceil(maxX_)), y1 = static_cast<int>(std::ceil(maxY_));
    return {x0, y0, x1 - x0, y1 - y0};
}
