// Pauses a running battle when the player looks away (the window or page loses focus or is
// hidden, the phone is turned upright, the gamepad is pulled out), the way its pause button does;
// nothing here ever resumes it: the player does, from the pause menu.
#pragma once

namespace BattlePause {
// Presses the battle's pause button when there is a battle and it is not paused already; true
// when it did.
bool pauseIfRunning();
}  // namespace BattlePause
