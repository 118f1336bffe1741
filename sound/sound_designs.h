// The game's sounds: one synthesizer design for each cue the sound cue object plays.
#pragma once

namespace SoundDesigns {
// Hands the cues' designs to the synthesizer ("shoot", "dead", "get_shooted", "game_begin",
// "moving", "counting", "main_house", "item_show", "object_shooted", "get_item", "gameover1",
// "win1", "gameover2", "win2"), and the menus' "click" and "menu_theme", in place of any designs
// given before.
void install();
}  // namespace SoundDesigns
