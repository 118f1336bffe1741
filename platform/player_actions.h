// What a player does, as the platform reads it from a device: keys, gamepads, the scripted input and
// the window (a player who looks away) each turn what they read into these actions, which carry the
// device and the player they came from, and hand them to whoever registered for them. The game binds
// them to its controls; what nobody takes, the platform uses for the UI's own focus.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"

namespace PlayerActions {
enum class Kind {
    Move,           // steer in `direction` while `held`; let go when not held
    Fire,           // fire while `held`
    Pause,          // pause, or resume a pause
    LookAway,       // the player cannot see the game (focus lost, page hidden, pad pulled out):
                    // pause if running, never resume
    Back,           // leave the screen, or a panel over it
    Confirm,        // use what has the focus
    FocusNext,      // the focus on to the next control
    FocusPrevious,  // … or back to the previous one
};
enum class Device { Keyboard, Gamepad, Script, Window };

struct Action {
    Kind kind = Kind::Confirm;
    Device device = Device::Keyboard;
    int deviceId = 0;  // which gamepad (its instance); 0 for the other devices
    int player = 1;    // the player the device belongs to
    bool held = true;  // Move and Fire: held, or let go
    Vec2 direction{};  // Move while held: a unit step, right (1, 0), up (0, 1), left, down
    bool repeat = false;  // Move: the key's own repeat, not a new press
};

inline Action actionOf(Kind kind, Device device, int deviceId = 0) {
    Action a;
    a.kind = kind;
    a.device = device;
    a.deviceId = deviceId;
    return a;
}

// A handler gives true when it took the action. The handler registered last is asked first.
using Handler = std::function<bool(const Action&)>;
void listen(const void* owner, Handler handler);
void stopListening(const void* owner);
// Hands the action to the listeners; true when one took it.
bool send(const Action& action);
inline bool send(Kind kind, Device device, int deviceId = 0) { return send(actionOf(kind, device, deviceId)); }
}  // namespace PlayerActions
