// The tiles a straight line crosses on the map, for painting by drag: a pointer samples its path
// a frame at a time, and every tile between two samples is painted, so a quick stroke leaves no
// gap.
#pragma once
#include <vector>

#include "editor/stage_draft.h"
#include "platform/math.h"

// Every tile the segment from `from` to `to` passes through (positions in tiles: (2.5, 3.5) is the
// centre of the tile in column 2, row 3), in order from the first; consecutive tiles share a side.
std::vector<TilePos> tilesOnLine(Vec2 from, Vec2 to);
