#include "scenes/autoplay_view.h"

#include <algorithm>

#include "flow/heading.h"

namespace autoplay {
namespace {
// One walk of a shell along its line, tile by tile; with `onThrough` it flies on through up to
// three bricks after the first one stops its `clear` part.
void walk(const View& v, Vec2 from, Vec2 dir, bool onThrough, ShellPath& out) {
    const bool horizontal = dir.x != 0;
    const int step = dir.x + dir.y > 0 ? 1 : -1;
    const float a = horizontal ? from.x : from.y, b = horizontal ? from.y : from.x;
    // The tiles under the shell's box across its line, and the first tile ahead along it.
    const int t1 = static_cast<int>(std::floor(b - 0.12f)), t2 = static_cast<int>(std::floor(b + 0.12f));
    const bool rockStops = v.level < 4;
    int i = static_cast<int>(std::floor(a + 0.5f * static_cast<float>(step)));
    int count = 0;
    bool clearDone = false;
    auto distance = [&] {
        float edge = step > 0 ? static_cast<float>(i) : static_cast<float>(i + 1);
        return std::max(0.0f, (edge - a) * static_cast<float>(step));
    };
    for (;; i += step) {
        bool brick = false;
        char stop = 0;
        for (int t : {t1, t2}) {
            char k = horizontal ? v.cell(i, t) : v.cell(t, i);
            if (k == 'E' || k == 'X') { stop = k; break; }
            if (k == 'R' && rockStops) { stop = 'R'; break; }
            if (k == 'B' || k == 'R') brick = true;
        }
        if (stop) {
            out.through = distance();
            out.throughStop = stop;
            out.bricks = count;
            if (!clearDone) { out.clear = out.through; out.clearStop = stop; }
            return;
        }
        if (!brick) continue;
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
