// The settings panel, opened from the main menu and from the pause menu: sound on and off, its
// volume, full screen on the desktop, and the controls of the devices in use. Each change is kept
// in the saved progress store at once and handed to the front end through Settings.
#pragma once
#include <string>

class GameObject;

namespace SettingsPanel {
// Shows the panel over the screen; it holds the focus until closed, then gives it back to `opener`.
// Opening it again while it shows does nothing.
void open(GameObject* opener);
void close();
bool isOpen();
// The saved settings into force: once at start.
void applySaved();
// Hands the panel to the battle's pause menu (once at start; again is harmless).
void install();
// The lines that tell the controls of the devices in use (keys, gamepad, touch).
std::string controlsText();
// The controls of the device a player most likely holds: the gamepad when one is plugged in.
std::string mainControlsText();
}  // namespace SettingsPanel
