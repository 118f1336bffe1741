// Every sound of the game, synthesized by our own code at start-up.
#pragma once
#include <string>
#include <vector>

#include "platform/audio.h"

namespace Synth {
// The clip of a cue: "shoot", "dead", "get_shooted", "game_begin", "moving", "counting",
// "main_house", "item_show", "object_shooted", "get_item", "gameover1", "win1", "gameover2", "win2".
// An unknown name gives an empty clip.
AudioClip make(const std::string& name);
std::vector<std::string> cueNames();
}  // namespace Synth
