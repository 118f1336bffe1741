// Turns SDL's input events into what the on-screen controls take, so that the game has one input
// path: the mouse is pointer 0 and touch fingers pointers 1, 2, …; keys and gamepads work the
// joystick and the fire button as a finger would (through VirtualControls), press the pause and
// home buttons, and move and use the focus in menus.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/math.h"
#include "platform/sdl/game_area.h"
#include "platform/sdl/held_directions.h"

class InputRouter {
public:
    ~InputRouter() { closeGamepads(); }

    // Where pointers land: the game area in window pixels, and window pixels per event point
    // (above 1 on high-DPI screens).
    void setView(const PixelRect& area, Vec2 pixelsPerPoint, int outputW, int outputH);
    // Once a frame before the events: a new scene gets the keys still held.
    void beginFrame();
    void handle(const SDL_Event& e);

    // Any key, click, touch or gamepad press since the last call.
    bool takeActivity();
    // The focus outline shows once keys or a gamepad moved the focus, until the next pointer press.
    bool focusShown() const { return focusShown_; }
    void closeGamepads();

private:
    void key(const SDL_KeyboardEvent& k, bool down);
    void padButton(const SDL_ControllerButtonEvent& b, bool down);
    void padAxis(const SDL_ControllerAxisEvent& a);
    void pointer(int id, int phase, Vec2 windowPixels);
    int fingerId(SDL_FingerID finger, bool allocate);

    void steer(int source, const std::string& direction, bool down);
    void holdFire(int source, bool down);
    void applySteering();
    void applyFire();
    void moveFocus(Vec2 direction);
    void tabFocus(bool backwards);
    void activateFocus();
    static bool inBattle();
    static bool drivesTank();

    PixelRect area_;
    Vec2 pixelsPerPoint_{1, 1};
    int outputW_ = 1, outputH_ = 1;

    HeldDirections held_;
    std::set<int> fireHeld_;
    std::string steering_;  // the direction handed to the joystick, empty when released
    bool firing_ = false;
    std::uint64_t joystickId_ = 0, fireButtonId_ = 0;

    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, std::string> stickDirection_;
    std::map<SDL_JoystickID, Vec2> stick_;
    std::map<std::pair<SDL_JoystickID, int>, bool> triggerHeld_;

    bool activity_ = false;
    bool focusShown_ = false;
};
