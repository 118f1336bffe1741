// The second player's spawn point where a stage names none.
#include <limits>

#include "stage/stage_checker.h"
#include "stage/stage_file.h"

namespace {
// A tank's 2x2 area around a tile corner holds only open ground or forest.
bool openArea(const StageData& s, int cx, int cy) {
    for (int r = cy - 1; r <= cy; ++r)
        for (int c = cx - 1; c <= cx; ++c) {
            char t = s.tileAt(c, r);
            if (t != '.' && t != 'F') return false;
        }
    return true;
}
}  // namespace

// Uses the stage's own second spawn if it has one, else searches for the free corner nearest to
// the first player's spawn mirrored through the base.
Vec2 secondPlayerSpawn(const StageData& s) {
    if (s.hasSecondSpawn) return s.secondSpawn;
    // With the base at (13,24) and the player at (9,24), the mirror point is (17,24).
    const Vec2 mirror{2 * s.base.x - s.playerSpawn.x, 2 * s.base.y - s.playerSpawn.y};
    Vec2 best = s.playerSpawn;
    float bestDistance = std::numeric_limits<float>::max();
    for (int y = 1; y < s.height; ++y)
        for (int x = 1; x < s.width; ++x) {
            Vec2 at{static_cast<float>(x), static_cast<float>(y)};
            float d = (at.x - mirror.x) * (at.x - mirror.x) + (at.y - mirror.y) * (at.y - mirror.y);
            // Squared distances are enough for comparing. On a tie the corner found first stays,
            // which is the one with the lower y, then the lower x.
            if (d >= bestDistance || !openArea(s, x, y)) continue;
            const TileBox tank = tankTiles(at);
            if (tank.overlaps(baseWallTiles(s)) || tank.overlaps(tankTiles(s.playerSpawn))) continue;
            bool onEnemySpawn = false;
            for (const Vec2& e : s.botSpawns) onEnemySpawn = onEnemySpawn || tank.overlaps(tankTiles(e));
            if (onEnemySpawn) continue;
            best = at;
            bestDistance = d;
        }
    // Still the first player's own spawn when no corner qualified.
    return best;
}
