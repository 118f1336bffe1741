// How many play a battle: one player, or two on one screen, the second a person or the computer.
// Chosen on the main menu (or by the command line) for the run; never saved, so a one-player game
// reads and writes exactly what it always did.
#pragma once

namespace PlayMode {
enum class Partner { Person, Cpu };

bool twoPlayers();
Partner partner();
// The second tank driven by the autoplay player.
inline bool cpuPartner() { return twoPlayers() && partner() == Partner::Cpu; }
void setOnePlayer();
void setTwoPlayers(Partner partner);
// The mode's name as the level picker and the log show it: "1 PLAYER", "2 PLAYERS", "2 PLAYERS: CPU".
const char* caption();
}  // namespace PlayMode
