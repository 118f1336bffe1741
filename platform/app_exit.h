// Leaving the program from the game itself (the main menu's quit), where the platform lets a
// program end: on the desktop. A browser page or a phone app is left by the system, never by the game.
#pragma once

namespace AppExit {
bool available();
// Asks the main loop to end after the current frame.
void request();
bool requested();
void reset();
}  // namespace AppExit
