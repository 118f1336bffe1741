#include "editor/tile_line.h"

#include <cmath>
#include <cstdlib>
#include <limits>

std::vector<TilePos> tilesOnLine(Vec2 from, Vec2 to) {
    TilePos at{static_cast<int>(std::floor(from.x)), static_cast<int>(std::floor(from.y))};
    const TilePos end{static_cast<int>(std::floor(to.x)), static_cast<int>(std::floor(to.y))};
    std::vector<TilePos> out{at};
    // Walk tile by tile: step across whichever tile side the line meets first.
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float never = std::numeric_limits<float>::infinity();
    const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    const float perX = dx != 0 ? 1 / std::fabs(dx) : never, perY = dy != 0 ? 1 / std::fabs(dy) : never;
    float nextX = dx > 0 ? (static_cast<float>(at.col) + 1 - from.x) * perX : dx < 0 ? (from.x - static_cast<float>(at.col)) * perX : never;
    float nextY = dy > 0 ? (static_cast<float>(at.row) + 1 - from.y) * perY : dy < 0 ? (from.y - static_cast<float>(at.row)) * perY : never;
    for (int steps = std::abs(end.col - at.col) + std::abs(end.row - at.row); steps > 0; --steps) {
        // Past the last column (or row) only the other way is left, whatever the rounding says.
        bool acrossX = at.row == end.row || (at.col != end.col && nextX < nextY);
        if (acrossX) {
            at.col += stepX;
            nextX += perX;
        } else {
            at.row += stepY;
            nextY += perY;
        }
        out.push_back(at);
    }
    return out;
}
