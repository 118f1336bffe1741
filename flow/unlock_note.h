// The stage that the end of the last battle opened, for the results screen to announce. It is kept
// in memory only: every battle clears it when it starts, and a battle played on a scratch copy of
// the progress (the menu's demo, the player's own stages) opens nothing.
#pragma once

namespace UnlockNote {
void clear();
void opened(int stage);
// The stage opened, or 0.
int stage();
}  // namespace UnlockNote
