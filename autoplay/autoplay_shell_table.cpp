/*
 * Serves shell paths from a table filled one line at a time. use() has to run before path(), since
 * it sizes the arrays and sets the view that workOut() walks; path() turns the direction into a
 * way, has that line filled if its flag is clear, and returns a reference into the table.
 */
#include "autoplay/autoplay_shell_table.h"

namespace autoplay {
namespace {
// path() hard-codes this order of ways, so the two change together.
constexpr int kWayX[] = {1, -1, 0, 0}, kWayY[] = {0, 0, 1, -1};
}  // namespace

void ShellTable::use(const View& v) {
    // Set even when the table is kept, because lines still unknown are walked later through this
    // pointer.
    v_ = &v;
    const bool rockStops = v.level < 4;
    if (v.width == width_ && v.height == height_ && rockStops == rockStops_ && v.cells == cells_) return;
    width_ = v.width;
    height_ = v.height;
    rockStops_ = rockStops;
    cells_ = v.cells;
    const std::size_t corners = static_cast<std::size_t>((width_ + 1) * (height_ + 1));
    for (int way = 0; way < 4; ++way) {
        // Clearing the flags is enough: stale paths stay in place until workOut() overwrites them.
        known_[way].assign(static_cast<std::size_t>(kWayX[way] != 0 ? height_ + 1 : width_ + 1), 0);
        paths_[way].resize(corners);
    }
}

// One walk along the row or column, from its corner farthest along the way back to the other
// end: each corner's path is the one before with one tile put in front.
void ShellTable::workOut(int way, int line) {
    const bool across = kWayX[way] != 0;
    const int last = across ? width_ : height_;
    const int step = across ? kWayX[way] : kWayY[way];
    // Flying right on a 26-wide map, this starts at corner 26 and goes down to 0; flying left,
    // from 0 up to 26.
    int at = step > 0 ? last : 0;
    auto corner = [&](int pos) { return across ? Vec2{static_cast<float>(pos), static_cast<float>(line)} : Vec2{static_cast<float>(line), static_cast<float>(pos)}; };
    ShellLine walk(*v_, corner(at), {static_cast<float>(kWayX[way]), static_cast<float>(kWayY[way])});
    for (int n = 0; n <= last; ++n, at -= step) {
        if (n > 0) walk.stepBack();
        const int c = across ? at : line, r = across ? line : at;
        paths_[way][static_cast<std::size_t>(r * (width_ + 1) + c)] = walk.path();
    }
    known_[way][static_cast<std::size_t>(line)] = 1;
}

const ShellPath& ShellTable::path(int c, int r, Vec2 dir) {
    const int way = dir.x > 0 ? 0 : dir.x < 0 ? 1 : dir.y > 0 ? 2 : 3;
    const int line = kWayX[way] != 0 ? r : c;
    if (!known_[way][static_cast<std::size_t>(line)]) workOut(way, line);
    return paths_[way][static_cast<std::size_t>(r * (width_ + 1) + c)];
}

}  // namespace autoplay
