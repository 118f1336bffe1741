#include "autoplay/autoplay_danger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vocabulary/tile_kinds.h"

namespace autoplay {
namespace {
// An enemy shell flies 6 units a second: 25 tiles.
constexpr float kEnemyShellTilesPerSecond = 6.0f / kTileSize;

class Painter {
public:
    Painter(const View& v, std::vector<float>& danger) : width_(v.width), height_(v.height), danger_(danger) {}
    void add(int c, int r, float w) {
        if (c >= 0 && r >= 0 && c <= width_ && r <= height_) danger_[static_cast<std::size_t>(r * (width_ + 1) + c)] += w;
    }
    // A line of fire, three corners wide, up to `reach` tiles; the first five a little hotter.
    void cover(Vec2 from, Vec2 dir, float reach, float w, float nearBonus) {
        int c0 = static_cast<int>(std::lround(from.x)), r0 = static_cast<int>(std::lround(from.y));
        int dc = static_cast<int>(dir.x), dr = static_cast<int>(dir.y);
        for (int k = 1; k <= static_cast<int>(reach) + 1; ++k)
            for (int s = -1; s <= 1; ++s) {
                int c = c0 + dc * k + (dc == 0 ? s : 0), r = r0 + dr * k + (dr == 0 ? s : 0);
                add(c, r, w + (k < 6 ? nearBonus : 0));
            }
    }
    void warm(Vec2 at, float w) {
        forPatch(at, width_, height_, [&](std::size_t k) { danger_[k] += w; });
    }
    // Enemies enter at their spawn points and fire soon after: a cross with a rounded middle, the
    // corners of it on the map.
    template <class Fn>
    static void forPatch(Vec2 at, int width, int height, Fn&& fn) {
        int c0 = static_cast<int>(std::lround(at.x)), r0 = static_cast<int>(std::lround(at.y));
        for (int dr = -4; dr <= 4; ++dr)
            for (int dc = -4; dc <= 4; ++dc) {
                int c = c0 + dc, r = r0 + dr;
                if ((std::abs(dc) <= 1 || std::abs(dr) <= 1 || std::abs(dc) + std::abs(dr) <= 4) && c >= 0 && r >= 0 && c <= width && r <= height)
                    fn(static_cast<std::size_t>(r * (width + 1) + c));
            }
    }

private:
    int width_, height_;
    std::vector<float>& danger_;
};
}  // namespace

void DangerMap::mark(const View& v, const std::vector<Vec2>& spawnsSeen, std::vector<float>& danger) {
    danger.assign(static_cast<std::size_t>((v.width + 1) * (v.height + 1)), 0.0f);
    Painter paint(v, danger);
    for (const SeenTank& e : v.enemies) {
        float reach = shellStop(v, e.at, e.front);
        float w = e.type == 3 ? 3.0f : e.type == 4 ? 2.0f : 1.5f;
        paint.cover(e.at, e.front, reach, w, w);
        // It may turn: its close surroundings are a little warm.
        int c0 = static_cast<int>(std::lround(e.at.x)), r0 = static_cast<int>(std::lround(e.at.y));
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) paint.add(c0 + dc, r0 + dr, 0.5f);
    }
    // Each patch over a corner adds the same warmth, so adding a corner's share patch by patch
    // or all at once there is the same sum.
    const bool sameCover = keep && v.width == width_ && v.height == height_ &&
                           std::equal(spawnsSeen.begin(), spawnsSeen.end(), coverFor_.begin(), coverFor_.end(),
                                      [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; });
    if (!sameCover) {
        width_ = v.width;
        height_ = v.height;
        coverFor_ = spawnsSeen;
        std::vector<int> count(danger.size(), 0);
        for (Vec2 p : spawnsSeen) Painter::forPatch(p, width_, height_, [&](std::size_t k) { ++count[k]; });
        cover_.clear();
        for (std::size_t k = 0; k < count.size(); ++k)
            if (count[k] > 0) cover_.push_back({k, count[k]});
    }
    for (auto [k, n] : cover_)
        for (int i = 0; i < n; ++i) danger[k] += 0.7f;
    for (Vec2 p : v.spawning) paint.warm(p, 2.5f);
    for (const SeenShell& s : v.shells) {
        float reach = std::min(shellStop(v, s.at, s.dir), 0.6f * kEnemyShellTilesPerSecond);
        paint.cover(s.at, s.dir, reach, 6.0f, 0.0f);
    }
}

}  // namespace autoplay
