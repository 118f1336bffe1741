// Keys and typed text for a scene that takes them itself (the stage editor): the front end and
// the scripted input offer every key press here first; a key the scene's handler takes goes no
// further (it does not move the menu focus or steer a tank).
//
// Key names are those of the keyboard's layout as SDL names them ("Z", "1", "[", "Space", "Return",
// "Backspace", "Escape", "Up", "Down", "Left", "Right"), and for gamepads "PadUp", "PadDown",
// "PadLeft", "PadRight", "PadA", "PadB", "PadX", "PadY", "PadLB", "PadRB", and the triggers
// pulled "PadLT", "PadRT".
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

// A line typed into a text field of the platform's own (the web page's, which brings up a phone's
// on-screen keyboard). Where there is none, the line comes as key presses and typed text instead.
// The handler gets the whole line each time it changes, and once more with `done` when the field
// is closed by its own Return or OK.
using LineHandler = std::function<void(const std::string& line, bool done)>;
struct LineField {
    std::function<void(const std::string& current)> open;
    std::function<void()> close;
};
void installLineField(LineField field);
bool hasLineField();
// Opens the field holding `current` for `owner` (nothing happens without a field).
void openLine(const void* owner, const std::string& current, LineHandler handler);
// Closes it, when `owner` opened it; clearHandlers(owner) closes it too.
void closeLine(const void* owner);
// From the field: the line as it now stands, and its end.
void lineChanged(const std::string& line);
void lineDone(const std::string& line);
}  // namespace KeyInput
