/*
 * Holds the seat count and the gamepad seats in file-level state: padSeat fills the map as pads
 * ask, and setSeats empties it, so pads are seated afresh after it.
 */
#include "platform/player_seats.h"

#include <map>

namespace {
int g_seats = 1;
std::map<int, int> g_padSeat;  // gamepad instance → seat
}  // namespace

namespace PlayerSeats {
void setSeats(int seats) {
    g_seats = seats == 2 ? 2 : 1;
    g_padSeat.clear();
}

int seats() { return g_seats; }

int padSeat(int pad) {
    // Returns before the map is read or filled.
    if (g_seats == 1) return 1;
    if (auto it = g_padSeat.find(pad); it != g_padSeat.end()) return it->second;
    bool taken[2] = {false, false};
    for (const auto& [other, seat] : g_padSeat) taken[seat - 1] = true;
    int seat = !taken[0] ? 1 : !taken[1] ? 2 : 1;  // a third pad shares the first seat
    g_padSeat[pad] = seat;
    return seat;
}

void padGone(int pad) { g_padSeat.erase(pad); }
}  // namespace PlayerSeats
