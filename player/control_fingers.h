// Fingers of our own on the battle's joystick and fire button (the objects named "Joystick" and
// "FireButton"; with two players the second player's are "Joystick 2" and "FireButton 2"): the
// keys, the gamepad, the scripted input and the autoplay player work them as a touch does, through
// the same pointer events.
#pragma once
#include <string>

namespace ControlFingers {
// A finger put on (or slid to) a side of the joystick: "UP", "DOWN", "LEFT", "RIGHT"; "release"
// lifts it. False when there is no joystick to put it on.
bool joystick(const std::string& side, int player = 1);
// A finger on the fire button, pressed or lifted.
bool fire(bool down, int player = 1);
// The names of a player's (1, 2) controls.
std::string joystickName(int player);
std::string fireButtonName(int player);
void reset();
}  // namespace ControlFingers
