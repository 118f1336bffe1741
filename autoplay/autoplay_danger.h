// The autoplay player's danger map: how much each tank-standing corner is covered by enemy guns,
// by shells in flight and by the places enemy tanks enter at.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "autoplay/autoplay_view.h"

namespace autoplay {

// Kept by the planner from one plan to the next.
class DangerMap {
public:
    // Fills `danger` (per corner, (width + 1) x (height + 1)); `spawnsSeen` are the places enemy
    // tanks have been seen entering.
    void mark(const View& v, const std::vector<Vec2>& spawnsSeen, std::vector<float>& danger);
    // Off, the warmth of the places entered at is worked out afresh each time (the tests hold the
    // two to the same maps).
    bool keep = true;

private:
    // The corners the warm patches of the places entered at cover, each with how many patches
    // cover it, for the places in `coverFor_` on a map of `width_` x `height_`: worked out again
    // when the places (a new one is seen now and then) or the map's size change.
    std::vector<std::pair<std::size_t, int>> cover_;
    std::vector<Vec2> coverFor_;
    int width_ = -1, height_ = -1;
};

}  // namespace autoplay
