#include "player/device_bindings.h"

#include <cstdint>
#include <string>

#include "platform/animation.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/player_actions.h"
#include "platform/ui.h"
#include "player/control_fingers.h"

namespace {
using PlayerActions::Action;
using PlayerActions::Kind;

const char* sideOf(Vec2 step) {
    if (step.x > 0) return "RIGHT";
    if (step.x < 0) return "LEFT";
    return step.y > 0 ? "UP" : "DOWN";
}

bool pressIfReachable(const char* name) {
    GameObject* o = FindByName(name);
    return Engine::get().ui().reachable(o) && VirtualControls::press(name);
}

// The scripted input's finger is a finger: it works the controls whatever shows.
bool scripted(const Action& a) { return a.device == PlayerActions::Device::Script; }

// Each player's keys' and pads' finger on their joystick: its side, empty when lifted, on which
// joystick.
std::string g_steering[2];
std::uint64_t g_joystickId[2] = {0, 0};

// The battle's controls steer and fire while no panel over the battle (the pause menu) holds the
// focus.
bool move(const Action& a) {
    const int who = a.player == 2 ? 2 : 1;
    if (scripted(a)) return ControlFingers::joystick(a.held ? sideOf(a.direction) : "release", who);
    GameObject* joystick = FindByName(ControlFingers::joystickName(who));
    if (!joystick) return false;
    std::string& steering = g_steering[who - 1];
    if (joystick->id() != g_joystickId[who - 1]) steering.clear();
    g_joystickId[who - 1] = joystick->id();
    if (!a.held) {
        if (!steering.empty()) ControlFingers::joystick("release", who);
        steering.clear();
        return true;
    }
    if (Engine::get().ui().focusScope()) return false;
    std::string side = sideOf(a.direction);
    if (side != steering && !ControlFingers::joystick(side, who)) return false;
    steering = side;
    return true;
}

bool fire(const Action& a) {
    const int who = a.player == 2 ? 2 : 1;
    if (scripted(a)) return ControlFingers::fire(a.held, who);
    if (!FindByName(ControlFingers::fireButtonName(who)) || (a.held && Engine::get().ui().focusScope())) return false;
    return ControlFingers::fire(a.held, who);
}

// The pause button's look says whether the battle is paused; the press reaches the button in the
// frame's UI phase, so a second look-away before it (the page and the window both telling of one)
// must not press again and resume.
bool pauseIfRunning() {
    GameObject* button = FindByName("PauseButton");
    if (!button) return false;
    if (const Animator* look = button->GetComponent<Animator>(); look && look->GetBool("isPause")) return false;
    static long pressedInFrame = -1;
    long frame = Engine::get().frameCount;
    if (pressedInFrame == frame) return false;
    if (!VirtualControls::press("PauseButton")) return false;
    pressedInFrame = frame;
    return true;
}

bool take(const Action& a) {
    switch (a.kind) {
        case Kind::Move: return move(a);
        case Kind::Fire: return fire(a);
        case Kind::Pause: return pressIfReachable("PauseButton");
        case Kind::LookAway: return pauseIfRunning();
        case Kind::Back:
            // Escape pauses a running battle; a gamepad has Start for that, and its B goes home
            // only where a home button shows.
            if (a.device == PlayerActions::Device::Keyboard && FindByName("PauseButton")) return pressIfReachable("PauseButton");
            return pressIfReachable("HomeButton");
        default: return false;
    }
}

int g_owner;
}  // namespace

namespace DeviceBindings {
void install() { PlayerActions::listen(&g_owner, take); }
}  // namespace DeviceBindings
