/*
 * Holds the player's wishes and the device flags in plain globals; a change signals nobody, so
 * readers have to ask again to notice it.
 */
#include "platform/settings.h"

#include <algorithm>

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kDesktop = false;
#else
constexpr bool kDesktop = true;
#endif
float g_volume = 1;
bool g_muted = false;
bool g_fullscreen = false;
bool g_keyboard = kDesktop;  // on a phone or in a browser, only once a key is pressed
bool g_gamepad = false;
}  // namespace

namespace Settings {
float masterVolume() { return g_volume; }
// Clamped on the way in, so readers need no check: 1.5 is stored as 1 and -0.2 as 0.
void setMasterVolume(float volume) { g_volume = std::clamp(volume, 0.0f, 1.0f); }
bool muted() { return g_muted; }
void setMuted(bool muted) { g_muted = muted; }
bool fullscreen() { return g_fullscreen; }
void setFullscreen(bool on) { g_fullscreen = on; }
bool fullscreenAvailable() { return kDesktop; }
bool keyboardInUse() { return g_keyboard; }
void setKeyboardInUse(bool on) { g_keyboard = on; }
bool gamepadConnected() { return g_gamepad; }
void setGamepadConnected(bool on) { g_gamepad = on; }
// Must repeat the starting values above; a changed default belongs in both places.
void reset() {
    g_volume = 1;
    g_muted = false;
    g_fullscreen = false;
}
}  // namespace Settings
