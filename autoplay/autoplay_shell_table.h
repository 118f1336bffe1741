// The shell paths from every tile corner along each of the four ways, for the planner, which asks
// for the same rows and columns plan after plan. A row or column is worked out whole, in one walk
// back along it, the first time one of its corners is asked for.
#pragma once
#include <vector>

#include "autoplay/autoplay_view.h"

namespace autoplay {

class ShellTable {
public:
    // Brings the table to the view's map. What it holds is kept while the map's size, its tiles
    // and whether rock stops the tank's shells (its level below 4) stay what they were; any change
    // of them drops it all. The view must outlive the paths asked for until the next call.
    void use(const View& v);
    // The same as `shellPath(v, {c, r}, dir)` for a corner (0 <= c <= width, 0 <= r <= height)
    // and an axis direction.
    const ShellPath& path(int c, int r, Vec2 dir);

private:
    void workOut(int way, int line);

    const View* v_ = nullptr;
    int width_ = -1, height_ = -1;
    std::vector<char> cells_;
    bool rockStops_ = true;
    // Per way (right, left, down, up): per row (the ways across) or column (the ways up and
    // down), whether it is worked out; per corner, row * (width + 1) + column, its path.
    std::vector<char> known_[4];
    std::vector<ShellPath> paths_[4];
};

}  // namespace autoplay
