// What the autoplay player sees of one frame, in tile-corner coordinates (column, row; row 0 on
// top), and the questions it asks of the map: where a tank may stand and where a shell stops.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace autoplay {

// Shells and tanks meet when their centre lines are this close, in tiles: half a tank (0.23)
// and half a shell (0.03) over the tile's 0.24.
constexpr float kHitAcross = 1.05f;

// A tank as the screen shows it.
struct SeenTank {
    Vec2 at{};
    Vec2 front{};  // unit step of its heading in corner coordinates
    int type = 1;  // by its look: 1 plain, 2 fast, 3 quick-firing, 4 heavy
};
struct SeenShell {
    Vec2 at{};
    Vec2 dir{};
};

// One frame's look at the battle.
struct View {
    int width = 26, height = 26;     // the map in tiles
    std::vector<char> cells;         // per tile: '.', 'B', 'R', 'W', 'F', 'X' the base and its wall
    std::vector<signed char> stand;  // per corner: -1 no tank fits, else the bricks in the way
    bool alive = false;
    Vec2 me{};
    Vec2 front{0, -1};
    int level = 1;  // the tank's look tells its level; from 4 on its shells break rock
    std::vector<SeenTank> enemies;
    std::vector<SeenShell> shells;
    bool haveBase = false;
    Vec2 base{};  // the base's centre corner
    bool haveItem = false;
    Vec2 item{};
    bool shielded = false;                // the shield's look is on the tank
    std::vector<Vec2> spawning;           // enemy tanks entering: their spawn effects
    std::vector<std::uint64_t> myShells;  // the tanks' of the players shells in flight
    bool partnerSeen = false;             // with two players: the other player's tank, drawn
    Vec2 partner{};

    // The tile at (col, row); 'E' off the map.
    char cell(int col, int row) const {
        if (col < 0 || row < 0 || col >= width || row >= height) return 'E';
        return cells[static_cast<std::size_t>(row * width + col)];
    }
    // A tank may stand on corner (c, r) when its 2 x 2 tiles hold no rock, water or base; bricks on
    // them are shot away on the way and counted.
    bool passable(int c, int r, int& bricks) const {
        bricks = 0;
        if (c < 1 || r < 1 || c >= width || r >= height) return false;
        int k = stand[static_cast<std::size_t>(r * (width + 1) + c)];
        if (k < 0) return false;
        bricks = k;
        return true;
    }
};

// Where a shell flying from a corner-coordinate point along an axis direction stops, in tiles,
// and what stops it ('B', 'R', 'X' the base's wall, 'E' the map's edge): `clear` where the first
// brick (or anything harder) takes it; `through` where it stops flying on through the bricks it
// breaks (at most three deep), with those bricks counted.
struct ShellPath {
    float clear = 0;
    char clearStop = 0;
    float through = 0;
    char throughStop = 0;
    int bricks = 0;
    // A shot along this line, and any that follow it through the bricks it breaks, stays out of
    // the base's wall.
    bool safe() const { return throughStop != 'X'; }
};
ShellPath shellPath(const View& v, Vec2 from, Vec2 dir);
// The shell paths from corners (whole coordinates) one after another along a line, each a tile further back from
// where the shells fly: each path is the one before with one tile put in front, so a row of them
// costs one walk. `path()` equals `shellPath` from the corner reached.
class ShellLine {
public:
    ShellLine(const View& v, Vec2 from, Vec2 dir);
    void stepBack();  // to the corner a tile further back
    ShellPath path() const;

private:
    const View& v_;
    bool rockStops_, horizontal_ = false;
    int step_ = 1, t1_ = 0, t2_ = 0, first_ = 0;
    // Distances of the first bricks met (at most four: the walk ends at the fourth), and of what
    // stops the shell when fewer than four come first.
    int bricks_[4] = {0, 0, 0, 0};
    int count_ = 0;
    char stop_ = 'E';
    int stopAt_ = 0;
};
// The `clear` part alone.
float shellStop(const View& v, Vec2 from, Vec2 dir);
inline bool safeToFire(const View& v, Vec2 from, Vec2 dir) { return shellPath(v, from, dir).safe(); }

const char* sideOf(Vec2 d);
// A side as a step in corner rows, which grow downwards; any other name is a step right.
Vec2 unitOf(const std::string& side);
inline bool same(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; }
// Along and across an axis-aligned direction.
inline float along(Vec2 p, Vec2 d) { return p.x * d.x + p.y * d.y; }
inline float across(Vec2 p, Vec2 d) { return d.x != 0 ? p.y : p.x; }
// The axis direction nearest to a vector (the vertical one on a tie).
inline Vec2 axisOf(Vec2 to) {
    return std::fabs(to.x) > std::fabs(to.y) ? Vec2{to.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, to.y > 0 ? 1.0f : -1.0f};
}

}  // namespace autoplay
