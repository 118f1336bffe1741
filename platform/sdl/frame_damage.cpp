/*
 * Turns two lists of drawn pieces into a few rectangles to repaint. between() matches the lists
 * and appends the bounds of pieces left without a partner; settle() then clips, grows and merges
 * the rectangles until none overlap, so that each can be repainted on its own. An empty list stays
 * empty.
 */
#include "platform/sdl/frame_damage.h"

#include <algorithm>
#include <cstddef>

namespace FrameDamage {
namespace {
constexpr std::size_t kLookAhead = 16;  // how far a piece is looked for past an inserted or removed one
constexpr std::size_t kMostRects = 32;  // beyond it, one rectangle around them all

long long areaOf(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// Strict comparisons: rectangles that only share an edge, such as x 0 to 10 and 10 to 20, have no
// pixel in common.
bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect join(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}
}  // namespace

void between(const std::vector<QuadBatch::Piece>& before, const std::vector<QuadBatch::Piece>& now, std::vector<SDL_Rect>& out) {
    std::size_t i = 0, j = 0;
    std::size_t endBefore = before.size(), endNow = now.size();
    // The same head and tail, the usual case, cost one comparison a piece.
    while (i < endBefore && j < endNow && before[i] == now[j]) ++i, ++j;
    while (endBefore > i && endNow > j && before[endBefore - 1] == now[endNow - 1]) --endBefore, --endNow;
    auto mark = [&out](const QuadBatch::Piece& p) {
        if (p.bounds.w > 0 && p.bounds.h > 0) out.push_back(p.bounds);
    };
    while (i < endBefore && j < endNow) {
        if (before[i] == now[j]) {
            ++i, ++j;
            continue;
        }
        // A piece put in or taken out: the next match a little further on either side.
        bool found = false;
        // The nearest match wins. With A, B before and X, A, Y now, A is found at k = 1, so X is
        // marked and A pairs up; B and Y then find no match and are both marked.
        for (std::size_t k = 1; k <= kLookAhead && !found; ++k) {
            if (j + k < endNow && before[i] == now[j + k]) {
                for (std::size_t n = j; n < j + k; ++n) mark(now[n]);
                j += k;
                found = true;
            } else if (i + k < endBefore && before[i + k] == now[j]) {
                for (std::size_t n = i; n < i + k; ++n) mark(before[n]);
                i += k;
                found = true;
            }
        }
        if (!found) {
            mark(before[i++]);
            mark(now[j++]);
        }
    }
    for (; i < endBefore; ++i) mark(before[i]);
    for (; j < endNow; ++j) mark(now[j]);
}

void settle(std::vector<SDL_Rect>& rects, const std::vector<QuadBatch::Piece>& drawn, const SDL_Rect& view) {
    std::vector<SDL_Rect> in;
    in.swap(rects);
    for (const SDL_Rect& r : in) {
        SDL_Rect cut;
        if (SDL_IntersectRect(&r, &view, &cut)) rects.push_back(cut);
    }
    if (rects.size() > kMostRects) {
        SDL_Rect all = rects[0];
        for (const SDL_Rect& r : rects) all = join(all, r);
        rects.assign(1, all);
    }
    std::vector<SDL_Rect> whole;  // the pieces that must be drawn whole, as far as they are in view
    for (const QuadBatch::Piece& p : drawn) {
        SDL_Rect cut;
        if (!p.cutsExactly && SDL_IntersectRect(&p.bounds, &view, &cut)) whole.push_back(cut);
    }
    // A grown rectangle can meet another piece or rectangle, so passes repeat until one changes
    // nothing. This ends because everything stays inside the view and each change enlarges a
    // rectangle or removes one.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (const SDL_Rect& w : whole)
                if (overlap(rects[a], w)) {
                    SDL_Rect grown = join(rects[a], w);
                    // The join contains the rectangle, so equal areas mean the piece already lay
                    // inside.
                    if (areaOf(grown) != areaOf(rects[a])) {
                        rects[a] = grown;
                        changed = true;
                    }
                }
            for (std::size_t b = a + 1; b < rects.size(); ++b)
                if (overlap(rects[a], rects[b])) {
                    rects[a] = join(rects[a], rects[b]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
                    changed = true;
                    break;
                }
        }
    }
    long long covered = 0;
    for (const SDL_Rect& r : rects) covered += areaOf(r);
    // The rectangles are disjoint by now, so no pixel counts twice. In a 100 by 100 view, 5000
    // covered pixels keep their rectangles and 5001 give the whole view.
    if (covered * 2 > areaOf(view)) rects.assign(1, view);
}
}  // namespace FrameDamage
