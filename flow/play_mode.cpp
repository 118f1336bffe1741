#include "flow/play_mode.h"

#include "platform/player_seats.h"

namespace {
bool g_two = false;
PlayMode::Partner g_partner = PlayMode::Partner::Person;
}  // namespace

namespace PlayMode {
bool twoPlayers() { return g_two; }
Partner partner() { return g_partner; }
// Two people share the keyboard and the pads; a player beside the computer has them all.
void setOnePlayer() {
    g_two = false;
    PlayerSeats::setSeats(1);
}
void setTwoPlayers(Partner partner) {
    g_two = true;
    g_partner = partner;
    PlayerSeats::setSeats(partner == Partner::Person ? 2 : 1);
}
const char* caption() {
    if (!g_two) return "1 PLAYER";
    return g_partner == Partner::Cpu ? "2 PLAYERS: CPU" : "2 PLAYERS";
}
}  // namespace PlayMode
