// Where a picture must be drawn again: the software renderer keeps the last picture and draws only
// the rectangles where this frame's quads differ from the last frame's. Two lists of pieces (runs
// of quads in drawing order) are matched in order; a pixel that no unmatched piece touches is
// covered by the same pictures in the same order in both, so it is already right.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/sdl/quad_batch.h"

namespace FrameDamage {
// Adds to `out` the rectangles of the pieces of `before` and `now` that are not in both, in order.
void between(const std::vector<QuadBatch::Piece>& before, const std::vector<QuadBatch::Piece>& now, std::vector<SDL_Rect>& out);
// Cuts `rects` to `view` and widens them until each piece of `drawn` that cannot be drawn in part
// lies wholly inside every one it meets; overlapping rectangles are joined, and when they cover
// most of the view the whole view stands for them.
void settle(std::vector<SDL_Rect>& rects, const std::vector<QuadBatch::Piece>& drawn, const SDL_Rect& view);
}  // namespace FrameDamage
