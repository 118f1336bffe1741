#include "flow/play_mode.h"

namespace {
bool g_two = false;
PlayMode::Partner g_partner = PlayMode::Partner::Person;
}  // namespace

namespace PlayMode {
bool twoPlayers() { return g_two; }
Partner partner() { return g_partner; }
void setOnePlayer() { g_two = false; }
void setTwoPlayers(Partner partner) {
    g_two = true;
    g_partner = partner;
}
const char* caption() {
    if (!g_two) return "1 PLAYER";
    return g_partner == Partner::Cpu ? "2 PLAYERS: CPU" : "2 PLAYERS";
}
}  // namespace PlayMode
