// Keys and typed text for a scene that takes them itself (the stage editor): the front end and
// the scripted input offer every key press here first; a key the scene's handler takes goes no
// further (it does not move the menu focus or steer a tank).
//
// Key names are those of the keyboard's layout as SDL names them ("Z", "1", "[", "Space", "Return",
// "Backspace", "Escape", "Up", "Down", "Left", "Right"), and for gamepads "PadUp", "PadDown",
// "PadLeft", "PadRight", "PadA", "PadB", "PadX", "PadY", "PadLB", "PadRB".
#pragma once
#include <functional>
#include <string>

namespace KeyInput {
struct KeyPress {
    std::string name;
    bool ctrl = false;   // Ctrl, or Cmd on a Mac
    bool shift = false;
};
using KeyHandler = std::function<bool(const KeyPress&)>;
using TextHandler = std::function<void(const std::string& utf8)>;

// A scene's handlers; the owner is whoever set them, so that a scene that ends clears only its own.
void setHandlers(const void* owner, KeyHandler keys, TextHandler text);
void clearHandlers(const void* owner);
bool active();

// Offers a key press; true when the scene's handler took it.
bool press(const KeyPress& key);
// Typed text (a letter, or what an input method composed).
void text(const std::string& utf8);
// "ctrl+shift+Z" → a key press; nothing for an empty name.
bool parse(const std::string& spec, KeyPress& out);
}  // namespace KeyInput
