#include "autoplay/autoplay_view.h"

#include <algorithm>
#include <cmath>

#include "vocabulary/heading.h"

namespace autoplay {
namespace {
// What a shell meets in the tiles under its box at step i along its line: nothing (0), a brick
// ('B', or rock that its level breaks) or what stops it ('E' the map's edge, 'X' the base's wall,
// 'R' rock).
char tileAhead(const View& v, bool horizontal, int i, int t1, int t2, bool rockStops) {
    bool brick = false;
    for (int t : {t1, t2}) {
        char k = horizontal ? v.cell(i, t) : v.cell(t, i);
        if (k == 'E' || k == 'X') return k;
        if (k == 'R' && rockStops) return 'R';
        if (k == 'B' || k == 'R') brick = true;
    }
    return brick ? 'B' : 0;
}

// The line of a shell from `from` along `dir`: which way it runs, the tiles across it, and the
// first tile ahead.
struct Line {
    bool horizontal;
    int step, t1, t2, first;
    float a;
    Line(Vec2 from, Vec2 dir) {
        horizontal = dir.x != 0;
        step = dir.x + dir.y > 0 ? 1 : -1;
        a = horizontal ? from.x : from.y;
        const float b = horizontal ? from.y : from.x;
        t1 = static_cast<int>(std::floor(b - 0.12f));
        t2 = static_cast<int>(std::floor(b + 0.12f));
        first = static_cast<int>(std::floor(a + 0.5f * static_cast<float>(step)));
    }
};

// One walk of a shell along its line, tile by tile; with `onThrough` it flies on through up to
// three bricks after the first one stops its `clear` part.
void walk(const View& v, Vec2 from, Vec2 dir, bool onThrough, ShellPath& out) {
    const Line line(from, dir);
    const int step = line.step;
    const float a = line.a;
    const bool rockStops = v.level < 4;
    int i = line.first;
    int count = 0;
    bool clearDone = false;
    auto distance = [&] {
        float edge = step > 0 ? static_cast<float>(i) : static_cast<float>(i + 1);
        return std::max(0.0f, (edge - a) * static_cast<float>(step));
    };
    for (;; i += step) {
        char tile = tileAhead(v, line.horizontal, i, line.t1, line.t2, rockStops);
        if (tile && tile != 'B') {
            out.through = distance();
            out.throughStop = tile;
            out.bricks = count;
            if (!clearDone) { out.clear = out.through; out.clearStop = tile; }
            return;
        }
        if (!tile) continue;
        if (!clearDone) {
            clearDone = true;
            out.clear = distance();
            out.clearStop = 'B';
            if (!onThrough) return;
        }
        if (++count > 3) {  // too deep to matter
            out.through = distance();
            out.throughStop = 'B';
            out.bricks = count;
            return;
        }
    }
}
}  // namespace

ShellLine::ShellLine(const View& v, Vec2 from, Vec2 dir) : v_(v), rockStops_(v.level < 4) {
    const Line line(from, dir);
    horizontal_ = line.horizontal;
    step_ = line.step;
    t1_ = line.t1;
    t2_ = line.t2;
    first_ = line.first;
    // The first tile is at distance 0, each further one a tile more.
    for (int i = first_, d = 0;; i += step_, ++d) {
        char tile = tileAhead(v_, horizontal_, i, t1_, t2_, rockStops_);
        if (tile == 'B') {
            bricks_[count_++] = d;
            if (count_ == 4) return;  // the walk ends here, whatever lies beyond
        } else if (tile) {
            stop_ = tile;
            stopAt_ = d;
            return;
        }
    }
}

void ShellLine::stepBack() {
    first_ -= step_;
    char tile = tileAhead(v_, horizontal_, first_, t1_, t2_, rockStops_);
    if (tile && tile != 'B') {
        count_ = 0;
        stop_ = tile;
        stopAt_ = 0;
        return;
    }
    ++stopAt_;
    for (int k = 0; k < count_; ++k) ++bricks_[k];
    if (tile != 'B') return;
    count_ = std::min(count_ + 1, 4);
    for (int k = count_ - 1; k > 0; --k) bricks_[k] = bricks_[k - 1];
    bricks_[0] = 0;
}

ShellPath ShellLine::path() const {
    ShellPath p;
    if (count_ > 0) {
        p.clear = static_cast<float>(bricks_[0]);
        p.clearStop = 'B';
    } else {
        p.clear = static_cast<float>(stopAt_);
        p.clearStop = stop_;
    }
    if (count_ == 4) {
        p.through = static_cast<float>(bricks_[3]);
        p.throughStop = 'B';
    } else {
        p.through = static_cast<float>(stopAt_);
        p.throughStop = stop_;
    }
    p.bricks = count_;
    return p;
}

ShellPath shellPath(const View& v, Vec2 from, Vec2 dir) {
    ShellPath p;
    walk(v, from, dir, true, p);
    return p;
}

float shellStop(const View& v, Vec2 from, Vec2 dir) {
    ShellPath p;
    walk(v, from, dir, false, p);
    return p.clear;
}

const char* sideOf(Vec2 d) {
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0 ? "RIGHT" : "LEFT";
    return d.y > 0 ? "DOWN" : "UP";  // corner rows grow downwards
}

Vec2 unitOf(const std::string& side) {
    if (!Heading::isHeading(side)) return {1, 0};
    Vec2 u = Heading::unit(side);
    return {u.x, -u.y};
}

}  // namespace autoplay
