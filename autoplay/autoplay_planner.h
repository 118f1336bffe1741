// The autoplay player's planner: the cheapest ways over the tile-corner grid from the tank to the
// places worth being (in line with an enemy tank, on the item, at a guard post by the base),
// costed by bricks to shoot open, lines of fire and other tanks, and the first step of the best.
// Its buffers are kept from one plan to the next.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "autoplay/autoplay_danger.h"
#include "autoplay/autoplay_shell_table.h"
#include "autoplay/autoplay_view.h"

namespace autoplay {

struct Plan {
    std::string side;  // the joystick side, "" to let go
    bool fire = false;  // bricks ahead are to be shot open once facing them
    const char* why = "dead";  // what the way is for, for the trace
    int goal = -1;  // the corner it leads to, row * (width + 1) + column, or -1
};

class Planner {
public:
    // `spawnsSeen`: where enemy tanks have been seen entering; `blockedSide`: a side that made no
    // headway lately ("" for none); `frame`: the player's frame count.
    Plan plan(const View& v, const std::vector<Vec2>& spawnsSeen, const std::string& blockedSide, int frame);
    // The way search ends once no goal left can be the best; off, it takes every corner it can
    // reach (the tests hold the two to the same plans).
    bool stopEarly = true;

private:
    struct Goal {
        int c, r;
        float extra;       // its cost on top of the way there
        const char* kind;
        bool nearOnly;     // only when the way there is short
    };
    int id(int c, int r) const { return r * cw_ + c; }
    void markOccupied(const View& v);
    void listHunts(const View& v);
    void listGoals(const View& v);
    void markWanted(const View& v);
    void reachWanted(int k, float d);
    bool goalsSettled(float floor);
    void searchWays(const std::string& blockedSide);
    // Takes the corner reached at cost d and offers its neighbours; returns how many got cheaper.
    int settle(int k, float d);
    // What a step onto a corner a tank can stand on costs: the bricks to shoot away, the lines
    // of fire, a tank next to it.
    float stepOnto(std::size_t k) const {
        return 1.0f + 2.5f * static_cast<float>((*stand_)[k]) + fear_ * danger_[k] + (occupied_[k] ? 8.0f : 0.0f);
    }
    float reach(int c, int r) const;
    // The goal of least cost, or -1; `kind` says what it is.
    int bestGoal(const char*& kind) const;
    // Standing in a line of fire at the goal: the safest neighbour instead, or the goal kept.
    int evade(const View& v, int goal, const char*& kind);
    Plan firstStep(const View& v, int goal, Plan p) const;

    int cw_ = 27, rows_ = 27, start_ = 0, sc_ = 0, sr_ = 0;
    float fear_ = 0;
    DangerMap dangerMap_;
    std::vector<float> danger_, dist_;
    const std::vector<signed char>* stand_ = nullptr;  // the view's standing places, for the search
    std::vector<int> prev_;
    std::vector<char> occupied_;
    std::vector<char> inside_;  // per corner: off the grid's rim, where a tank may stand
    std::vector<Goal> goals_;
    ShellTable shells_;  // the shots from the hunts' places
    // The goals' corners: per corner its place in `wantedList_` or -1.
    struct Wanted {
        int node, c, r;
        float extra, nearExtra;
        bool reached;
    };
    std::vector<int> wanted_;
    std::vector<Wanted> wantedList_;
    // The goals' corners that may yet be the best: the least extra among their goals, the least
    // a way there can cost, the place in `wantedList_`.
    struct Unsettled {
        float extra, floor;
        int at;
    };
    std::vector<Unsettled> unsettled_;
    float bestSoFar_ = 0;
    int blockedStep_ = -1;  // the neighbour of the tank's corner behind the side given up, or -1
    // The search's open corners, bucketed by whole cost: a step costs at least 1, so a bucket is
    // complete before it is taken, and is taken in order of (cost, corner). All are empty between
    // searches; `lastBucket_` is the last one filled.
    using Entry = std::pair<float, int>;
    std::vector<std::vector<Entry>> buckets_;
    std::size_t lastBucket_ = 0;
};

}  // namespace autoplay
