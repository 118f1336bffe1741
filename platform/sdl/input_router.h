// Turns SDL's input events into what the game takes: the mouse is pointer 0 and touch fingers
// pointers 1, 2, … of the UI; keys and gamepads become player actions (move, fire, pause, back,
// confirm, focus next and previous, platform/player_actions.h) handed to whoever registered for
// them, and what nobody takes moves and uses the UI's focus in menus.
//
// Each scene starts with nothing held: a key, pad button or stick that went down in an earlier
// scene does nothing (its repeats, its release) until it is let go, and a key's repeats never press
// a button. A scene that takes keys itself (the editor, a text field) has them before the game's
// own shortcut keys.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/math.h"
#include "platform/player_actions.h"
#include "platform/sdl/game_area.h"
#include "platform/sdl/held_directions.h"

class InputRouter {
public:
    ~InputRouter() { closeGamepads(); }

    // Where pointers land: the game area in window pixels, and window pixels per event point
    // (above 1 on high-DPI screens).
    void setView(const PixelRect& area, Vec2 pixelsPerPoint, int outputW, int outputH);
    // Once a frame before the events: in a new scene what is still held counts as let go.
    void beginFrame();
    void handle(const SDL_Event& e);

    // Any key, click, touch or gamepad press since the last call.
    bool takeActivity();
    // The focus outline shows once keys or a gamepad moved the focus, until the next pointer press.
    bool focusShown() const;
    void closeGamepads();

private:
    void key(const SDL_KeyboardEvent& k, bool down);
    bool keyForScene(const SDL_KeyboardEvent& k);
    // Whether an event of this source is the scene's: a fresh press, or a repeat or release of a
    // press made in this scene. Keeps the sources held down.
    bool ownPress(int source, bool down, bool repeat);
    void padButton(const SDL_ControllerButtonEvent& b, bool down);
    void padAxis(const SDL_ControllerAxisEvent& a);
    void pointer(int id, int phase, Vec2 windowPixels);
    int fingerId(SDL_FingerID finger, bool allocate);

    // `player` is the seat (1, 2) of the key or pad (platform/player_seats.h).
    void steer(PlayerActions::Device device, int deviceId, int source, const std::string& direction, bool down, bool repeat, bool movesFocus,
               int player = 1);
    bool sendMove(PlayerActions::Device device, int deviceId, bool repeat, int player = 1);
    bool holdFire(PlayerActions::Device device, int deviceId, int source, bool down, int player = 1);
    bool sendFire(PlayerActions::Device device, int deviceId, int player = 1);
    void confirm(PlayerActions::Device device, int deviceId);
    void focusStep(PlayerActions::Device device, int deviceId, bool backwards);
    void moveFocus(Vec2 direction);
    void tabFocus(bool backwards);
    void activateFocus();

    PixelRect area_;
    Vec2 pixelsPerPoint_{1, 1};
    int outputW_ = 1, outputH_ = 1;

    HeldDirections held_[2];  // per player
    std::set<int> fireHeld_[2];

    std::uint64_t scene_ = 0;  // the engine's count of scene loads when the last frame began
    std::set<int> down_;       // keys (by scancode) and pad buttons held
    std::set<int> stale_;      // those of them held since an earlier scene
    std::set<SDL_JoystickID> staleSticks_;  // sticks pushed since an earlier scene, until centred
    bool dropText_ = false;    // the text of a key press that was dropped

    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, std::string> stickDirection_;
    std::map<SDL_JoystickID, Vec2> stick_;
    std::map<std::pair<SDL_JoystickID, int>, bool> triggerHeld_;

    bool activity_ = false;
    bool focusShown_ = false;
};
