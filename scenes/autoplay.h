// The autoplay player: drives the player's tank through the joystick and the fire button, as a
// person would, from what the screen shows: the map's tiles, the tanks, the shells and the base.
// It moves along the tile grid, lines up with enemy tanks along its rows and columns and shoots
// them, steps out of the way of shells coming at it, and turns to enemies close to the base first.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

class Autoplay : public Script {
public:
    int width = 26, height = 26;  // the map in tiles, centred on the origin
    float tile = 0.24f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // What it asked for last (tests read it).
    const std::string& steering() const { return steer_; }
    bool firing() const { return fire_; }

private:
    struct Seen {
        Vec2 me{};
        Vec2 front{0, 1};
        bool alive = false;
        std::vector<Vec2> enemies;
        std::vector<std::pair<Vec2, Vec2>> shells;  // position, velocity direction
        Vec2 base{};
        bool haveBase = false;
        std::vector<char> cells;  // tiles: '.', 'B', 'R', 'W'
    };
    Seen look() const;
    std::string plan(const Seen& s, bool& fire);
    bool lineClear(const Seen& s, Vec2 from, Vec2 to) const;
    char cell(const Seen& s, int col, int row) const;
    int cost(const Seen& s, int cornerCol, int cornerRow) const;
    Vec2 cornerWorld(int c, int r) const;
    void steer(const std::string& side);
    void setFire(bool on);

    // The stage's outcome, logged once for the difficulty table (never used to play).
    void report();
    class GameManager* gm_ = nullptr;
    int lives_ = 0, livesLost_ = 0;
    bool reported_ = false;

    std::string steer_;
    bool fire_ = false;
    int frame_ = 0;
    int turnFrames_ = 0;
    std::string lastPlan_;
};
