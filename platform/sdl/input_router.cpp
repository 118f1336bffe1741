/*
 * SDL events enter through handle(), which turns mouse and touch into UI pointers in game-area
 * pixels and sends keys, pad buttons and sticks on as sources, plain ints that tell one held
 * control from another. A key or button press must first belong to the current scene (ownPress),
 * is then offered to a scene that takes keys, and after that becomes a player action; an action
 * nobody takes may fall back to the UI's focus. Move and fire actions report what a seat still
 * holds, read from held_ and fireHeld_, not the single event. beginFrame() has to run before a
 * frame's events, or leftovers of the old scene would act in the new one.
 */
#include "platform/sdl/input_router.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/key_input.h"
#include "platform/log.h"
#include "platform/player_seats.h"
#include "platform/sdl/focus_navigation.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {
// Passed as a plain int, because the header declares pointer() without knowing this enum.
enum Phase { kDown, kMove, kUp };

// Sources of held directions and fire: keys by scancode, pad buttons and sticks above them.
constexpr int kPadButtonBase = 1000;
// The three ranges must not meet: SDL's scancodes stay below 512, pad buttons start at 1000, and
// sticks start at 16777216, which button numbers would reach only at pad ids above 524,000.
constexpr int kStickBase = 1 << 24;
// Each pad owns 32 consecutive numbers: button 3 of pad 2 is 1000 + 64 + 3 = 1067. The removal of
// a pad relies on this block to find its sources.
int padButtonSource(SDL_JoystickID pad, int button) { return kPadButtonBase + static_cast<int>(pad) * 32 + button; }
// One number for the whole stick, so a swing from left to up replaces its direction where two
// sources would hold both.
int stickSource(SDL_JoystickID pad) { return kStickBase + static_cast<int>(pad); }

// Stick deflection (of 1) that starts steering, and the lower one at which it lets go.
constexpr float kStickOn = 0.5f, kStickOff = 0.3f;

// Goes by scancode, the key's place on the keyboard, so the WASD block stays where it is under
// other layouts. Null means the key does not steer, and key() goes on to its other uses.
const char* keyDirection(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_UP: case SDL_SCANCODE_W: return "UP";
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_S: return "DOWN";
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_A: return "LEFT";
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_D: return "RIGHT";
        default: return nullptr;
    }
}
// Arrows differ from WASD in three ways: they also move the focus, their repeats reach a scene
// that takes keys, and with two seats they belong to the second player.
bool isArrow(SDL_Scancode sc) {
    return sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN || sc == SDL_SCANCODE_LEFT || sc == SDL_SCANCODE_RIGHT;
}
const char* padDirection(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "UP";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DOWN";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "LEFT";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "RIGHT";
        default: return nullptr;
    }
}
// Game directions have y up. Anything but the first three names gives right, the empty string too,
// so callers must make sure a direction is held first.
Vec2 stepOf(const std::string& direction) {
    if (direction == "UP") return {0, 1};
    if (direction == "DOWN") return {0, -1};
    if (direction == "LEFT") return {-1, 0};
    return {1, 0};
}
// Keys whose repeats mean more of the same to a scene that takes keys (a cursor moved on, a text
// rubbed out); any other key's repeat could press something.
bool repeatsForScene(SDL_Scancode sc) { return isArrow(sc) || sc == SDL_SCANCODE_BACKSPACE; }

// With two seats on one keyboard, the arrows, Enter and the right Ctrl are the second player's.
int keySeat(SDL_Scancode sc) {
    // Unless there are exactly two seats, all keys are the first player's, and Enter then reaches
    // the plain confirm in key().
    if (PlayerSeats::seats() != 2) return 1;
    bool second = isArrow(sc) || sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_RCTRL;
    return second ? 2 : 1;
}

using PlayerActions::actionOf;
constexpr auto kKeyboard = PlayerActions::Device::Keyboard;
constexpr auto kGamepad = PlayerActions::Device::Gamepad;
}  // namespace

void InputRouter::setView(const PixelRect& area, Vec2 pixelsPerPoint, int outputW, int outputH) {
    area_ = area;
    pixelsPerPoint_ = pixelsPerPoint;
    // Touch positions are fractions of the window and are multiplied by this size: 0.25 across an
    // output 1920 wide is pixel 480. A size of zero or less becomes 1.
    outputW_ = outputW > 0 ? outputW : 1;
    outputH_ = outputH > 0 ? outputH : 1;
}

// The flag outlives moments when the keys have no focus, so the outline comes back with the focus
// unless a pointer press cleared it in between.
bool InputRouter::focusShown() const { return focusShown_ && Engine::get().ui().keysHaveFocus(); }

void InputRouter::beginFrame() {
    std::uint64_t scene = Engine::get().sceneLoads();
    if (scene == scene_) return;
    scene_ = scene;
    // The controls of the old scene are gone with their fingers (the UI forgets its pointers at a
    // load), and whatever is still held was meant for the old scene: it waits to be let go.
    for (auto& h : held_) h.clear();
    for (auto& f : fireHeld_) f.clear();
    // A copy, not a move: down_ keeps the controls that are physically held, so that their
    // releases can still be matched in ownPress().
    stale_ = down_;
    // Sticks do not pass through ownPress(), so the ones now pushed are marked apart; padAxis()
    // takes the mark off once they are centred.
    for (auto& [pad, direction] : stickDirection_)
        if (!direction.empty()) staleSticks_.insert(pad);
}

// A fresh press counts even if its source was marked stale, so a release that never arrived cannot
// block a control for good. Repeats change neither set.
bool InputRouter::ownPress(int source, bool down, bool repeat) {
    if (down && !repeat) {
        down_.insert(source);
        stale_.erase(source);
        return true;
    }
    // Read before the release erases the mark; otherwise the release of a stale press would pass
    // as the scene's own.
    bool stale = stale_.count(source) > 0;
    if (!down) {
        down_.erase(source);
        stale_.erase(source);
    }
    return !stale;
}

bool InputRouter::takeActivity() {
    bool a = activity_;
    activity_ = false;
    return a;
}

void InputRouter::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: key(e.key, true); break;
        case SDL_TEXTINPUT:
            // SDL reports typed text after the key down that made it, so key() leaves dropText_
            // set when it dropped that press. The flag swallows one text event and is then reset.
            if (!dropText_) KeyInput::text(e.text.text);
            dropText_ = false;
            break;
        case SDL_KEYUP: key(e.key, false); break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches. Those are skipped here, or one finger
            // would press twice, as pointer 0 and again as its own pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            pointer(0, kDown, {e.button.x * pixelsPerPoint_.x, e.button.y * pixelsPerPoint_.y});
            break;
        case SDL_MOUSEMOTION:
            // Without the button held there is no pointer to move: the UI hears of the mouse only
            // between a press and its release.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            pointer(0, kMove, {e.motion.x * pixelsPerPoint_.x, e.motion.y * pixelsPerPoint_.y});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            pointer(0, kUp, {e.button.x * pixelsPerPoint_.x, e.button.y * pixelsPerPoint_.y});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            int x = e.wheel.mouseX, y = e.wheel.mouseY;
#else
            int x = 0, y = 0;
            // Older SDL does not put the position in the wheel event, so the mouse's present
            // position stands in for it.
            SDL_GetMouseState(&x, &y);
#endif
            // A flipped wheel reports its steps with the opposite sign; the factor turns them
            // back, so that the UI gets one convention.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            SDL_Keymod mod = SDL_GetModState();
            ScrollEvent s;
            s.position = GameArea::toGame(area_, x * pixelsPerPoint_.x, y * pixelsPerPoint_.y);
            s.steps = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            s.ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            s.shift = (mod & KMOD_SHIFT) != 0;
            Engine::get().ui().scroll(s);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int phase = e.type == SDL_FINGERDOWN ? kDown : (e.type == SDL_FINGERMOTION ? kMove : kUp);
            // Only a finger going down is given an id. A motion or release of an unknown finger
            // yields 0, the mouse's number, and is dropped.
            int id = fingerId(e.tfinger.fingerId, phase == kDown);
            if (id == 0) break;
            pointer(id, phase, {e.tfinger.x * outputW_, e.tfinger.y * outputH_});
            // Freed only after the UI has had the release, since pointer() still needs the id.
            if (phase == kUp) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event `which` is a device index, while the removal event and the button and
            // axis events carry the instance id. The map is therefore keyed by the id asked for
            // after opening.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // Opening a pad that is already open adds a reference in SDL; closing it here gives
            // that one back and leaves one open per entry.
            if (pads_.count(id)) SDL_GameControllerClose(pad);
            else pads_[id] = pad;
            Settings::setGamepadConnected(true);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_JoystickID id = e.cdevice.which;
            auto it = pads_.find(id);
            if (it == pads_.end()) break;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            Settings::setGamepadConnected(!pads_.empty());
            auto ownedByPad = [id](int source) {
                return source == stickSource(id) ||
                       (source >= padButtonSource(id, 0) && source < padButtonSource(id, 32));
            };
            // Looked up before padGone() is told, because the move and fire sent below must go to
            // the seat whose holds were just removed.
            int seat = PlayerSeats::padSeat(id);
            for (auto& h : held_) h.releaseWhere(ownedByPad);
            for (auto& f : fireHeld_) std::erase_if(f, ownedByPad);
            std::erase_if(down_, ownedByPad);
            std::erase_if(stale_, ownedByPad);
            staleSticks_.erase(id);
            stick_.erase(id);
            stickDirection_.erase(id);
            std::erase_if(triggerHeld_, [id](const auto& t) { return t.first.first == id; });
            // Sent after the pad's sources are gone, so the game learns what remains: if the pad
            // held left and a key of the same seat holds up, the move now says up.
            sendMove(kGamepad, id, false, seat);
            sendFire(kGamepad, id, seat);
            PlayerSeats::padGone(id);
            // A pad pulled out mid-battle leaves the player without controls.
            PlayerActions::send(actionOf(PlayerActions::Kind::LookAway, kGamepad, id));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: padButton(e.cbutton, true); break;
        case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton, false); break;
        case SDL_CONTROLLERAXISMOTION: padAxis(e.caxis); break;
        default: break;
    }
}

void InputRouter::pointer(int id, int phase, Vec2 windowPixels) {
    Vec2 p = GameArea::toGame(area_, windowPixels.x, windowPixels.y);
    UISystem& ui = Engine::get().ui();
    if (phase == kDown) {
        activity_ = true;
        focusShown_ = false;
        ui.pointerDown(id, p);
    } else if (phase == kMove) {
        ui.pointerMove(id, p);
    } else {
        ui.pointerUp(id, p);
    }
}

// Gives the lowest free number from 1: with 1 and 3 in use, a new finger gets 2. A finger keeps
// its number until it is lifted.
int InputRouter::fingerId(SDL_FingerID finger, bool allocate) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return 0;
    std::set<int> used;
    for (auto& f : fingers_) used.insert(f.second);
    int id = 1;
    while (used.count(id)) ++id;
    fingers_[finger] = id;
    return id;
}

// A scene that takes keys itself (the stage editor, a text field) has them first; true when it took
// this one.
bool InputRouter::keyForScene(const SDL_KeyboardEvent& k) {
    if (!KeyInput::active() || (k.repeat && !repeatsForScene(k.keysym.scancode))) return false;
    // The scene gets the key's name under the user's layout, unlike steering, which goes by
    // position.
    return KeyInput::press({SDL_GetKeyName(k.keysym.sym), (k.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0, (k.keysym.mod & KMOD_SHIFT) != 0});
}

void InputRouter::key(const SDL_KeyboardEvent& k, bool down) {
    SDL_Scancode sc = k.keysym.scancode;
    dropText_ = false;
    if (!ownPress(sc, down, k.repeat != 0)) {
        dropText_ = down;  // a letter held since an earlier scene types nothing either
        return;
    }
    if (down && !k.repeat) {
        activity_ = true;
        Settings::setKeyboardInUse(true);
    }
    if (down && keyForScene(k)) return;
    // With Ctrl, Alt or the GUI key held, M is left alone; Shift does not matter. Repeats and the
    // release end here too.
    if (sc == SDL_SCANCODE_M && !(k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) {
        // The sound's shortcut, once the scene has not taken the letter.
        if (down && !k.repeat) {
            Settings::setMuted(!Settings::muted());
            Debug::Log(Settings::muted() ? "Sound off" : "Sound on");
        }
        return;
    }
    if (const char* dir = keyDirection(sc)) {
        steer(kKeyboard, 0, sc, dir, down, k.repeat != 0, isArrow(sc), keySeat(sc));
        return;
    }
    if (sc == SDL_SCANCODE_SPACE || sc == SDL_SCANCODE_J) {
        if (k.repeat) return;
        // Fire where the game takes it; elsewhere Space uses the focus.
        if (!holdFire(kKeyboard, 0, sc, down) && down && sc == SDL_SCANCODE_SPACE) confirm(kKeyboard, 0);
        return;
    }
    if (keySeat(sc) == 2 && !isArrow(sc)) {
        // The second player's fire: Enter (which elsewhere uses the focus) or the right Ctrl.
        if (k.repeat) return;
        if (!holdFire(kKeyboard, 0, sc, down, 2) && down && sc != SDL_SCANCODE_RCTRL) confirm(kKeyboard, 0);
        return;
    }
    // Steering and fire needed releases; what follows acts on presses alone.
    if (!down) return;
    switch (sc) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (!k.repeat) confirm(kKeyboard, 0);
            break;
        case SDL_SCANCODE_ESCAPE:
            // The UI may use Escape first, and the game hears of it only when back() returns
            // false.
            if (k.repeat || Engine::get().ui().back()) break;
            PlayerActions::send(actionOf(PlayerActions::Kind::Back, kKeyboard, 0));
            break;
        case SDL_SCANCODE_P:
            if (!k.repeat) PlayerActions::send(actionOf(PlayerActions::Kind::Pause, kKeyboard, 0));
            break;
        // Repeats are let through, so holding Tab keeps stepping.
        case SDL_SCANCODE_TAB: focusStep(kKeyboard, 0, (k.keysym.mod & KMOD_SHIFT) != 0); break;
        default: break;
    }
}

void InputRouter::padButton(const SDL_ControllerButtonEvent& b, bool down) {
    int source = padButtonSource(b.which, b.button);
    if (!ownPress(source, down, false)) return;
    if (down) activity_ = true;
    if (down && KeyInput::active()) {
        static const std::map<int, const char*> names = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, "PadUp"},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "PadDown"},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "PadLeft"},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "PadRight"},
            {SDL_CONTROLLER_BUTTON_A, "PadA"},              {SDL_CONTROLLER_BUTTON_B, "PadB"},
            {SDL_CONTROLLER_BUTTON_X, "PadX"},              {SDL_CONTROLLER_BUTTON_Y, "PadY"},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "PadLB"},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "PadRB"}};
        auto it = names.find(b.button);
        // Buttons missing from the table, such as Start, are not offered to the scene and keep
        // their game action.
        if (it != names.end() && KeyInput::press({it->second, false, false})) return;
    }
    int pad = static_cast<int>(b.which);
    int seat = PlayerSeats::padSeat(pad);
    if (const char* dir = padDirection(b.button)) {
        steer(kGamepad, pad, source, dir, down, false, true, seat);
        return;
    }
    switch (b.button) {
        case SDL_CONTROLLER_BUTTON_A:
            if (!holdFire(kGamepad, pad, source, down, seat) && down) confirm(kGamepad, pad);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            if (down && !Engine::get().ui().back()) PlayerActions::send(actionOf(PlayerActions::Kind::Back, kGamepad, pad));
            break;
        case SDL_CONTROLLER_BUTTON_START:
            if (down) PlayerActions::send(actionOf(PlayerActions::Kind::Pause, kGamepad, pad));
            break;
        default: break;
    }
}

void InputRouter::padAxis(const SDL_ControllerAxisEvent& a) {
    if (a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // A trigger pulled past the middle is a press, for a scene that takes keys (the editor's zoom).
        bool& held = triggerHeld_[{a.which, a.axis}];
        float v = static_cast<float>(a.value) / 32767.0f;
        // Two thresholds keep a trigger trembling around the middle from pressing repeatedly: it
        // goes down at a raw value of 16384 and stays down until it falls below about 9830.
        bool now = v >= kStickOn || (held && v >= kStickOff);
        if (now && !held) {
            activity_ = true;
            if (KeyInput::active()) KeyInput::press({a.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "PadLT" : "PadRT", false, false});
        }
        held = now;
        return;
    }
    if (a.axis != SDL_CONTROLLER_AXIS_LEFTX && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // An event carries one axis, so the other's last value is remembered to judge both together.
    Vec2& s = stick_[a.which];
    float v = static_cast<float>(a.value) / 32767.0f;
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) s.x = v;
    else s.y = v;
    std::string& was = stickDirection_[a.which];
    float reach = std::max(std::fabs(s.x), std::fabs(s.y));
    std::string now = was;
    // A push to 0.6 starts steering and a slip to 0.4 keeps it; below 0.3 it ends, and 0.4 is then
    // not enough to start again.
    if (reach >= kStickOn || (!was.empty() && reach >= kStickOff)) {
        // The longer axis wins, and a tie goes to the vertical: x 0.6 with y 0.6 is down.
        if (std::fabs(s.x) > std::fabs(s.y)) now = s.x > 0 ? "RIGHT" : "LEFT";
        else now = s.y > 0 ? "DOWN" : "UP";  // the stick's y grows downwards
    } else {
        now.clear();
    }
    if (now == was) return;
    // Stored even for a stale stick. Otherwise the old direction would remain after centring, and
    // the next push the same way would look like no change.
    was = now;
    if (staleSticks_.count(a.which)) {
        // Pushed since an earlier scene: it steers nothing until it is back in the middle.
        if (now.empty()) staleSticks_.erase(a.which);
        return;
    }
    if (!now.empty()) activity_ = true;
    steer(kGamepad, static_cast<int>(a.which), stickSource(a.which), now, !now.empty(), false, true, PlayerSeats::padSeat(a.which));
}

// Every press, repeat and release of a direction tells the game the direction now held (the last
// pressed of those still held); a press that the game does not take moves the focus instead.
void InputRouter::steer(PlayerActions::Device device, int deviceId, int source, const std::string& direction, bool down, bool repeat,
                        bool movesFocus, int player) {
    HeldDirections& held = held_[player == 2 ? 1 : 0];
    // A repeat must not count as a new press, or it would move its direction ahead of one pressed
    // later.
    if (down && !repeat) held.press(source, direction);
    else if (!down) held.release(source);
    if (sendMove(device, deviceId, repeat, player)) return;
    // The focus follows the direction of this event, not the one held, and repeats move it on as
    // well.
    if (down && movesFocus && Engine::get().ui().keysHaveFocus()) moveFocus(stepOf(direction));
}

bool InputRouter::sendMove(PlayerActions::Device device, int deviceId, bool repeat, int player) {
    // With left held and then up, this says up; letting up go says left again, and letting left go
    // sends held as false with no direction set.
    std::string now = held_[player == 2 ? 1 : 0].current();
    PlayerActions::Action a = actionOf(PlayerActions::Kind::Move, device, deviceId);
    a.player = player;
    a.held = !now.empty();
    if (a.held) a.direction = stepOf(now);
    a.repeat = repeat;
    return PlayerActions::send(a);
}

// True when the game took the fire (a battle's fire button).
bool InputRouter::holdFire(PlayerActions::Device device, int deviceId, int source, bool down, int player) {
    // A set and not a flag: with Space and J both down, letting one go still leaves fire held.
    std::set<int>& held = fireHeld_[player == 2 ? 1 : 0];
    if (down) held.insert(source);
    else held.erase(source);
    return sendFire(device, deviceId, player);
}

bool InputRouter::sendFire(PlayerActions::Device device, int deviceId, int player) {
    PlayerActions::Action a = actionOf(PlayerActions::Kind::Fire, device, deviceId);
    a.player = player;
    a.held = !fireHeld_[player == 2 ? 1 : 0].empty();
    return PlayerActions::send(a);
}

// The game is asked first; the focused control is used only when no one took the action and the
// keys have the focus.
void InputRouter::confirm(PlayerActions::Device device, int deviceId) {
    if (PlayerActions::send(actionOf(PlayerActions::Kind::Confirm, device, deviceId))) return;
    if (Engine::get().ui().keysHaveFocus()) activateFocus();
}

void InputRouter::focusStep(PlayerActions::Device device, int deviceId, bool backwards) {
    auto kind = backwards ? PlayerActions::Kind::FocusPrevious : PlayerActions::Kind::FocusNext;
    if (PlayerActions::send(actionOf(kind, device, deviceId))) return;
    if (Engine::get().ui().keysHaveFocus()) tabFocus(backwards);
}

void InputRouter::moveFocus(Vec2 direction) {
    UISystem& ui = Engine::get().ui();
    // With no control to go to, the selection stays as it is, but the outline still appears.
    if (GameObject* to = FocusNavigation::toward(ui.selected(), direction)) ui.setSelected(to);
    focusShown_ = true;
}

void InputRouter::tabFocus(bool backwards) {
    UISystem& ui = Engine::get().ui();
    if (GameObject* to = FocusNavigation::next(ui.selected(), backwards)) ui.setSelected(to);
    focusShown_ = true;
}

void InputRouter::activateFocus() {
    UISystem& ui = Engine::get().ui();
    auto list = FocusNavigation::candidates();
    GameObject* sel = ui.selected();
    // The selected object is clicked only if it is among the present candidates; a selection
    // outside them is replaced by the first candidate without a click. With no candidates nothing
    // happens.
    if (std::find(list.begin(), list.end(), sel) != list.end()) {
        ui.click(sel);
    } else if (!list.empty()) {
        // Nothing focused yet: the first press shows where the focus stands.
        ui.setSelected(FocusNavigation::first(list));
        focusShown_ = true;
    }
}

void InputRouter::closeGamepads() {
    for (auto& p : pads_) SDL_GameControllerClose(p.second);
    // Emptying the map lets the destructor call this again without closing a pad twice.
    pads_.clear();
}
