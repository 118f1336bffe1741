// The game's binding of the platform's player actions: moving and fire work the battle's joystick
// and fire button (with fingers of our own), pause and a player who looks away press its pause
// button, and back pauses a battle or presses the screen's home button. Confirming and moving the
// focus elsewhere are left to the platform's own focus.
#pragma once

namespace DeviceBindings {
// Registers the binding (once; again is harmless).
void install();
}  // namespace DeviceBindings
