// The autoplay player: drives the player's tank through the joystick and the fire button, as a
// person would, from what the screen shows: the map's tiles, the tanks and the way they face, the
// shells in flight, the base, the item and the HUD. It never reads a script's hidden state.
//
// Each frame it looks at the battle, then, in this order of need: shoots back at a shell coming
// down its line, turns on an enemy tank standing in one of its rows or columns with a clear shot,
// and otherwise drives over the tile-corner grid to the best place to be: in line with the enemy
// that threatens the base most (or the nearest one), on the item while it lasts, or at a guard
// post above the base when no enemy is in sight. Its paths avoid the lines that enemy tanks and
// shells are covering, and it never fires along a line that leads into its own base's wall.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "flow/tile_kinds.h"
#include "platform/math.h"
#include "platform/scene.h"

class Autoplay : public Script {
public:
    int width = 26, height = 26;  // the map in tiles, centred on the origin
    float tile = kTileSize;
    // The outcome is logged when the stage ends, or as not won once this much game time has
    // passed: the difficulty table plays each stage for three minutes at most.
    float reportAfter = 180;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // What it asked for last (tests read it).
    const std::string& steering() const { return steer_; }
    bool firing() const { return fire_; }

    // A tank as the screen shows it, in tile-corner coordinates (column, row; row 0 on top).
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
        std::vector<char> cells;  // per tile: '.', 'B', 'R', 'W', 'F', 'X' the base and its wall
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
        bool shielded = false;            // the shield's look is on the tank
        std::vector<Vec2> spawning;       // enemy tanks entering: their spawn effects
        std::vector<std::uint64_t> myShells;  // the tank's own shells in flight
    };

private:
    View look();
    // The decision of one frame: the joystick side ("" lets go) and the fire button.
    std::string decide(const View& v, bool& fire);
    std::string plan(const View& v, bool& fire);

    char cell(const View& v, int col, int row) const;
    bool inBaseZone(const View& v, int col, int row) const;
    bool passable(const View& v, int c, int r, int& bricks) const;
    // Where a shell flying from `from` along `dir` (corner coordinates) first stops: the distance
    // in tiles and what stops it ('B', 'R', 'X' the base's wall, 'E' the map's edge). With
    // `throughBricks` it flies on through bricks, counting them.
    float shellStop(const View& v, Vec2 from, Vec2 dir, bool throughBricks, char& what, int* bricks = nullptr) const;
    bool safeToFire(const View& v, Vec2 from, Vec2 dir) const;
    void markDanger(const View& v, std::vector<float>& danger) const;

    void steer(const std::string& side);
    void setFire(bool on);

    // The stage's outcome, logged once for the difficulty table (never used to play).
    void report();
    class GameManager* gm_ = nullptr;
    int lives_ = 0, livesLost_ = 0;
    bool reported_ = false;
    double startTime_ = 0;
    bool trace_ = false;
    const char* why_ = "";  // what the last decision was for, for the trace  // BRIGFORT_AUTOPLAY_TRACE set: one line a frame of what it saw and chose

    // The tank's own shots, seen leaving it: the next one is ready a fire delay after the last.
    bool shotReady(const View& v) const;
    std::vector<std::uint64_t> shellsSeen_;
    // Where enemy tanks have been seen entering: their surroundings are dangerous ground.
    std::vector<Vec2> spawnsSeen_;
    double lastShot_ = -10;

    // The map's tiles, learnt at the first look: bricks and rocks by object, the rest by place.
    struct TileSeen {
        ObjectRef obj;
        std::size_t at = 0;
        char kind = 'B';
    };
    ObjectRef tilesRoot_;
    bool tilesKnown_ = false;
    std::vector<TileSeen> tiles_;
    std::vector<char> ground_;

    // The last way planned, kept for a few frames.
    std::string planned_;
    bool plannedFire_ = false;
    const char* plannedWhy_ = "";
    int plannedAt_ = -100;

    std::string steer_;
    bool fire_ = false;
    int frame_ = 0;
    // A move that made no headway: its side is avoided for a while.
    Vec2 lastPos_{};
    int stillFrames_ = 0;
    std::string blockedSide_;
    int blockedFrames_ = 0;
};
