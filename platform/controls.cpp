/*
 * Plays a timed swipe as one pointer on the UI: swipe() puts it down, then tick() moves it until
 * it lifts, with the progress kept in g_swipe.
 */
#include "platform/controls.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace {
constexpr int kSwipeFinger = 1003;
struct Swipe { bool active = false; bool left = true; float seconds = 0; float elapsed = 0; } g_swipe;

Vec2 swipePoint(float f) {
    Vec2 s = Engine::get().ui().screenSize;
    float from = g_swipe.left ? 0.75f : 0.25f, to = g_swipe.left ? 0.25f : 0.75f;
    // Leftward on a screen 1000 wide, f = 0.5 gives x = 1000 * (0.75 - 0.25) = 500.
    return {s.x * (from + (to - from) * f), s.y * 0.5f};
}
}  // namespace

namespace VirtualControls {
bool press(const std::string& name) { return Engine::get().ui().click(FindByName(name)); }

bool swipe(bool left, float seconds) {
    if (g_swipe.active) return false;
    // Set before swipePoint(0), which reads the direction from it.
    g_swipe = Swipe{true, left, seconds, 0};
    Engine::get().ui().pointerDown(kSwipeFinger, swipePoint(0));
    return true;
}

void tick() {
    if (!g_swipe.active) return;
    // Unscaled time, so a swipe goes on while timeScale is 0.
    g_swipe.elapsed += Engine::get().unscaledDeltaTime;
    // A duration of zero or less ends the swipe at the first tick.
    float f = g_swipe.seconds > 0 ? g_swipe.elapsed / g_swipe.seconds : 1;
    if (f >= 1) {
        Engine::get().ui().pointerUp(kSwipeFinger, swipePoint(1));
        g_swipe.active = false;
    } else {
        Engine::get().ui().pointerMove(kSwipeFinger, swipePoint(f));
    }
}

void reset() { g_swipe = Swipe{}; }
}  // namespace VirtualControls
