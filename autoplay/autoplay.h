// The autoplay player: drives the player's tank through the joystick and the fire button, as a
// person would, from what the screen shows: the map's tiles, the tanks and the way they face, the
// shells in flight, the base, the item and the HUD. It never reads a script's hidden state.
//
// Each frame it looks at the battle (its sight), then, in this order of need: shoots back at a
// shell coming down its line, turns on an enemy tank standing in one of its rows or columns with a
// clear shot, and otherwise drives over the tile-corner grid (its planner) to the best place to
// be: in line with the enemy that threatens the base most (or the nearest one), on the item while
// it lasts, or at a guard post above the base when no enemy is in sight. Its paths avoid the lines
// that enemy tanks and shells are covering (its danger map), and it never fires along a line that
// leads into its own base's wall.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/tile_kinds.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "autoplay/autoplay_planner.h"
#include "autoplay/autoplay_sight.h"

class Autoplay : public Script {
public:
    int width = 26, height = 26;  // the map in tiles, centred on the origin
    float tile = kTileSize;
    // The outcome is logged when the stage ends, or as not won once this much game time has
    // passed: the difficulty table plays each stage for three minutes at most.
    float reportAfter = 180;
    // The player whose tank it drives. The second is a partner beside a person: it stays by the
    // base while enemy tanks are near it, hunts otherwise, and never shoots into the person's tank.
    int playerNumber = 1;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The other player's tank is the first thing a shell fired now would meet: the partner holds
    // its fire.
    static bool partnerInLine(const autoplay::View& v);

    // What it asked for last (tests read it).
    const std::string& steering() const { return steer_; }
    bool firing() const { return fire_; }

private:
    using View = autoplay::View;
    // One frame's choice: the joystick side ("" lets go) and the fire button.
    struct Choice {
        std::string side;
        bool fire = false;
    };
    Choice decide(const View& v);
    // The reactions before any plan; each returns true when it made the choice.
    bool answerShell(const View& v, Choice& out);
    const autoplay::SeenTank* pickTarget(const View& v, Vec2& dir) const;
    bool leaveEnemyLine(const View& v, const autoplay::SeenTank* target, Choice& out);
    Choice followPlan(const View& v);
    // The partner's view of the battle: only the enemy tanks near the base, while there are any.
    View partnerView(const View& v) const;

    // Bookkeeping of what the frames show over time: headway, spawns, the tank's own shots.
    void noteHeadway(const View& v);
    void noteSpawnsAndShots(const View& v);
    void trace(const View& v, const Choice& c) const;

    void steer(const std::string& side);
    void setFire(bool on);

    // The stage's outcome, logged once for the difficulty table (never used to play).
    void report();
    class GameManager* gm_ = nullptr;
    int lives_ = 0, livesLost_ = 0;
    bool reported_ = false;
    double startTime_ = 0;
    bool trace_ = false;    // BRIGFORT_AUTOPLAY_TRACE set: one line a frame of what it saw and chose
    const char* why_ = "";  // what the last decision was for, for the trace

    autoplay::Sight sight_;
    autoplay::Planner planner_;

    // The tank's own shots, seen leaving it: the next one is ready a fire delay after the last.
    bool shotReady(const View& v) const;
    std::vector<std::uint64_t> shellsSeen_;
    // Where enemy tanks have been seen entering: their surroundings are dangerous ground.
    std::vector<Vec2> spawnsSeen_;
    double lastShot_ = -10;

    // The last way planned, kept for a few frames.
    autoplay::Plan planned_;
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
