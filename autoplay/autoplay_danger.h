// The autoplay player's danger map: how much each tank-standing corner is covered by enemy guns,
// by shells in flight and by the places enemy tanks enter at.
#pragma once
#include <vector>

#include "autoplay/autoplay_view.h"

namespace autoplay {

// Fills `danger` (per corner, (width + 1) x (height + 1)); `spawnsSeen` are the places enemy tanks
// have been seen entering.
void markDanger(const View& v, const std::vector<Vec2>& spawnsSeen, std::vector<float>& danger);

}  // namespace autoplay
