// The on-screen controls driven by fingers of our own: the keyboard, the gamepad and the scripted
// input all go through these, so that every input takes the path a touch takes.
#pragma once
#include <string>

namespace VirtualControls {
// A finger put on (or slid to) a side of the object named "Joystick": "UP", "DOWN", "LEFT",
// "RIGHT"; "release" lifts it.
bool joystick(const std::string& side);
// A finger on the object named "FireButton", pressed or lifted.
bool fire(bool down);
// Press and release the UI button whose object has this name.
bool press(const std::string& objectName);
// A touch across the middle of the screen, to the left or right, lasting `seconds`: its frames are
// played out by tick().
bool swipe(bool left, float seconds);
void tick();  // advances a swipe in progress; called once a frame in the input phase
void reset();
}  // namespace VirtualControls
