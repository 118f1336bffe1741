/*
 * Turns named commands into pointer events on the UI system, one finger id per control, so that
 * stick, fire and swipe can be held at once. joystick() and fire() look their object up by name on
 * each call and remember whether their finger is down, which decides between press, move and lift.
 * swipe() only puts its finger down; tick() moves it and lifts it at the end. press() keeps no
 * finger state.
 */
#include "platform/controls.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace {
constexpr int kJoystickFinger = 1001;
constexpr int kFireFinger = 1002;
constexpr int kSwipeFinger = 1003;
bool g_joystickDown = false;
bool g_fireDown = false;
// The controls a finger is on: a new scene brings new controls, and a finger held on the old ones
// is gone with them.
std::uint64_t g_joystickId = 0, g_fireId = 0;
struct Swipe { bool active = false; bool left = true; float seconds = 0; float elapsed = 0; } g_swipe;

Vec2 centreOf(GameObject* o) {
    UIRect* r = o->uiRect();
    Vec2 mn = r->screenMin(), sz = r->screenSize();
    return {mn.x + sz.x / 2, mn.y + sz.y / 2};
}
// `f` runs from 0 to 1. On a screen 1000 wide, a left swipe goes from x = 750 through 500 to 250,
// at half height.
Vec2 swipePoint(float f) {
    Vec2 s = Engine::get().ui().screenSize;
    float from = g_swipe.left ? 0.75f : 0.25f, to = g_swipe.left ? 0.25f : 0.75f;
    return {s.x * (from + (to - from) * f), s.y * 0.5f};
}
}  // namespace

namespace VirtualControls {
bool joystick(const std::string& side) {
    UISystem& ui = Engine::get().ui();
    if (side == "release") {
        if (!g_joystickDown) return true;
        GameObject* j = FindByName("Joystick");
        ui.pointerUp(kJoystickFinger, j && j->uiRect() ? centreOf(j) : Vec2{});
        g_joystickDown = false;
        return true;
    }
    GameObject* j = FindByName("Joystick");
    if (!j || !j->uiRect()) return false;
    // A changed id makes the flag stale: clearing it makes this call start with pointerDown
    // instead of a move without a press.
    if (j->id() != g_joystickId) g_joystickDown = false;
    g_joystickId = j->id();
    Vec2 c = centreOf(j), sz = j->uiRect()->screenSize();
    Vec2 p = c;
    // A joystick 200 wide puts the finger 80 from the centre, inside the edge at 100.
    if (side == "UP") p.y += sz.y * 0.4f;
    else if (side == "DOWN") p.y -= sz.y * 0.4f;
    else if (side == "LEFT") p.x -= sz.x * 0.4f;
    else if (side == "RIGHT") p.x += sz.x * 0.4f;
    else return false;
    if (g_joystickDown) ui.pointerMove(kJoystickFinger, p);
    else ui.pointerDown(kJoystickFinger, p);
    g_joystickDown = true;
    return true;
}

bool fire(bool down) {
    GameObject* f = FindByName("FireButton");
    UISystem& ui = Engine::get().ui();
    if (f && f->id() != g_fireId) g_fireDown = false;
    if (f) g_fireId = f->id();
    // Repeating the current state sends no event, so fire(true) may be called every frame while
    // held.
    if (down == g_fireDown) return f != nullptr;
    Vec2 p = f && f->uiRect() ? centreOf(f) : Vec2{};
    if (down) {
        if (!f || !f->uiRect()) return false;
        ui.pointerDown(kFireFinger, p);
    } else {
        ui.pointerUp(kFireFinger, p);
    }
    g_fireDown = down;
    return true;
}

bool press(const std::string& name) { return Engine::get().ui().click(FindByName(name)); }

bool swipe(bool left, float seconds) {
    if (g_swipe.active) return false;
    g_swipe = Swipe{true, left, seconds, 0};
    Engine::get().ui().pointerDown(kSwipeFinger, swipePoint(0));
    return true;
}

void tick() {
    if (!g_swipe.active) return;
    // Unscaled time keeps a swipe going while timeScale is 0.
    g_swipe.elapsed += Engine::get().unscaledDeltaTime;
    // A duration of zero or less counts as complete, which avoids the division and ends the swipe
    // on its first tick.
    float f = g_swipe.seconds > 0 ? g_swipe.elapsed / g_swipe.seconds : 1;
    if (f >= 1) {
        Engine::get().ui().pointerUp(kSwipeFinger, swipePoint(1));
        g_swipe.active = false;
    } else {
        Engine::get().ui().pointerMove(kSwipeFinger, swipePoint(f));
    }
}

void reset() {
    g_joystickDown = g_fireDown = false;
    // Object ids start at 1, so 0 matches no object.
    g_joystickId = g_fireId = 0;
    g_swipe = Swipe{};
}
}  // namespace VirtualControls
