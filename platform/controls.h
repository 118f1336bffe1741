// Fingers of our own on the screen's controls: the keyboard, the gamepad and the scripted input
// press buttons and swipe through these, so that every input takes the path a touch takes.
#pragma once
#include <string>

namespace VirtualControls {
// Press and release the UI button whose object has this name.
bool press(const std::string& objectName);
// A touch across the middle of the screen, to the left or right, lasting `seconds`: its frames are
// played out by tick().
bool swipe(bool left, float seconds);
void tick();  // advances a swipe in progress; called once a frame in the input phase
void reset();
}  // namespace VirtualControls
