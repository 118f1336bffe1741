// The player's settings that the front end applies, and what it tells the game about the devices
// in use. The game sets the wishes (from its settings panel and the saved progress); the front end
// reads them once a frame: the master volume and the mute on its sound output, full screen on its
// window. Nothing here touches a device.
#pragma once

namespace Settings {
// 0 … 1, the gain of the whole sound output; the clips keep their own volumes beneath it.
float masterVolume();
void setMasterVolume(float volume);  // clamped to 0 … 1
bool muted();
void setMuted(bool muted);
// Full screen is wanted (desktop windows only; a window the front end hides ignores it).
bool fullscreen();
void setFullscreen(bool on);
// The platform has a window that can go full screen (the desktop).
bool fullscreenAvailable();

// Devices, told by the front end: keys have been used (always on the desktop), a gamepad is plugged in.
bool keyboardInUse();
void setKeyboardInUse(bool on);
bool gamepadConnected();
void setGamepadConnected(bool on);

// Back to the defaults (sound on at full volume, windowed); the devices are left as told.
void reset();
}  // namespace Settings
