/*
 * Turns named sides and fire presses into pointer events. For each player a record keeps two
 * finger numbers, whether each is down and the id of the control it was last used on; joystick()
 * and fire() compare it with the control found by name now, and so choose a down, a move, an up or
 * nothing. reset() clears the records without sending any up event.
 */
#include "player/control_fingers.h"

#include <cstdint>

#include "platform/engine.h"
#include "platform/ui.h"

namespace {
// Each player's fingers: on the joystick and on the fire button, the controls they are on (a new
// scene brings new controls, and a finger held on the old ones is gone with them), and whether
// they are down.
struct Fingers {
    int joystickFinger, fireFinger;
    bool joystickDown = false, fireDown = false;
    std::uint64_t joystickId = 0, fireId = 0;
};
// Four different numbers, so both players can steer and fire at once as separate pointers.
Fingers g_fingers[2] = {{1001, 1002}, {1011, 1012}};

Fingers& of(int player) { return g_fingers[player == 2 ? 1 : 0]; }

Vec2 centreOf(GameObject* o) {
    UIRect* r = o->uiRect();
    Vec2 mn = r->screenMin(), sz = r->screenSize();
    return {mn.x + sz.x / 2, mn.y + sz.y / 2};
}
}  // namespace

namespace ControlFingers {
std::string joystickName(int player) { return player == 2 ? "Joystick 2" : "Joystick"; }
std::string fireButtonName(int player) { return player == 2 ? "FireButton 2" : "FireButton"; }

bool joystick(const std::string& side, int player) {
    UISystem& ui = Engine::get().ui();
    Fingers& f = of(player);
    const std::string name = joystickName(player);
    if (side == "release") {
        if (!f.joystickDown) return true;
        GameObject* j = FindByName(name);
        // The lift is sent even when the joystick has gone, then at the zero point.
        ui.pointerUp(f.joystickFinger, j && j->uiRect() ? centreOf(j) : Vec2{});
        f.joystickDown = false;
        return true;
    }
    GameObject* j = FindByName(name);
    if (!j || !j->uiRect()) return false;
    // On a new joystick the finger must start with a down event, not a move.
    if (j->id() != f.joystickId) f.joystickDown = false;
    f.joystickId = j->id();
    Vec2 c = centreOf(j), sz = j->uiRect()->screenSize();
    Vec2 p = c;
    // 0.4 of the size stays inside the edge at 0.5: a joystick 200 wide centred at x 300 gives 380
    // for RIGHT, with its edge at 400.
    if (side == "UP") p.y += sz.y * 0.4f;
    else if (side == "DOWN") p.y -= sz.y * 0.4f;
    else if (side == "LEFT") p.x -= sz.x * 0.4f;
    else if (side == "RIGHT") p.x += sz.x * 0.4f;
    else return false;
    if (f.joystickDown) ui.pointerMove(f.joystickFinger, p);
    else ui.pointerDown(f.joystickFinger, p);
    f.joystickDown = true;
    return true;
}

bool fire(bool down, int player) {
    Fingers& fs = of(player);
    GameObject* f = FindByName(fireButtonName(player));
    UISystem& ui = Engine::get().ui();
    if (f && f->id() != fs.fireId) fs.fireDown = false;
    if (f) fs.fireId = f->id();
    // Repeating the present state sends no event; the result then only tells whether the button
    // exists.
    if (down == fs.fireDown) return f != nullptr;
    Vec2 p = f && f->uiRect() ? centreOf(f) : Vec2{};
    if (down) {
        if (!f || !f->uiRect()) return false;
        ui.pointerDown(fs.fireFinger, p);
    } else {
        ui.pointerUp(fs.fireFinger, p);
    }
    fs.fireDown = down;
    return true;
}

void reset() {
    for (Fingers& f : g_fingers) {
        f.joystickDown = f.fireDown = false;
        f.joystickId = f.fireId = 0;
    }
}
}  // namespace ControlFingers
