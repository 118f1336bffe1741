#include "player/control_fingers.h"

#include <cstdint>

#include "platform/engine.h"
#include "platform/ui.h"

namespace {
constexpr int kJoystickFinger = 1001;
constexpr int kFireFinger = 1002;
bool g_joystickDown = false;
bool g_fireDown = false;
// The controls a finger is on: a new scene brings new controls, and a finger held on the old ones
// is gone with them.
std::uint64_t g_joystickId = 0, g_fireId = 0;

Vec2 centreOf(GameObject* o) {
    UIRect* r = o->uiRect();
    Vec2 mn = r->screenMin(), sz = r->screenSize();
    return {mn.x + sz.x / 2, mn.y + sz.y / 2};
}
}  // namespace

namespace ControlFingers {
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
    if (j->id() != g_joystickId) g_joystickDown = false;
    g_joystickId = j->id();
    Vec2 c = centreOf(j), sz = j->uiRect()->screenSize();
    Vec2 p = c;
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

void reset() {
    g_joystickDown = g_fireDown = false;
    g_joystickId = g_fireId = 0;
}
}  // namespace ControlFingers
