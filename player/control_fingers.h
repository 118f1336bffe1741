// Fingers of our own on the battle's joystick and fire button (the objects named "Joystick" and
// "FireButton"): the keys, the gamepad, the scripted input and the autoplay player work them as a
// touch does, through the same pointer events.
#pragma once
#include <string>

namespace ControlFingers {
// A finger put on (or slid to) a side of the joystick: "UP", "DOWN", "LEFT", "RIGHT"; "release"
// lifts it. False when there is no joystick to put it on.
bool joystick(const std::string& side);
// A finger on the fire button, pressed or lifted.
bool fire(bool down);
void reset();
}  // namespace ControlFingers
