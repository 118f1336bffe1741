// Every sound of the game, synthesized by our own code: a cue's length is found at once, its
// samples are made when it is first played.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace Synth {
constexpr int kRate = 22050;  // samples a second of every cue
// The clip of a cue: "shoot", "dead", "get_shooted", "game_begin", "moving", "counting",
// "main_house", "item_show", "object_shooted", "get_item", "gameover1", "win1", "gameover2", "win2";
// its samples are made on first use. An unknown name gives an empty clip.
AudioClipRef make(const std::string& name);
// The cue's samples, made now; and their count, found without making them.
std::vector<float> samples(const std::string& name);
std::size_t frames(const std::string& name);
std::vector<std::string> cueNames();
}  // namespace Synth
