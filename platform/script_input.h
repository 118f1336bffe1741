// Scripted input for headless runs: one action a line, "FRAME ACTION [ARGS]", '#' starts a comment.
// Frames count from 1 over the whole run, across scene loads; the actions of frame F reach the
// scene in the input phase of frame F, before its calls.
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

struct ScriptAction {
    long frame = 0;
    std::string action;  // joystick, fire, press, swipe, key, text, pointer, dump
    int player = 1;      // "p2 joystick …", "p2 fire …": the second player's finger
    std::string arg;     // UP … release, down/up, a name, left/right, a key, a text, down/move/up
    float seconds = 0;   // swipe
    Vec2 point{};        // pointer: screen pixels, origin bottom left
    int finger = 1;      // pointer: which finger, 1 … 9
    int line = 0;
};

class ScriptInput {
public:
    // Parses the text; on a fault returns nothing and sets `error` to "<file>:<line>: <what>".
    static std::optional<ScriptInput> parse(const std::string& text, const std::string& fileName, std::string& error);
    // Reads a regular file of at most kMaxBytes; anything else (a folder, a FIFO, a device) is
    // refused without being opened.
    static std::optional<ScriptInput> load(const std::string& path, std::string& error);
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

    // Runs the actions of the engine's current frame.
    void runFrame(long frame) const;
    const std::vector<ScriptAction>& actions() const { return actions_; }

private:
    std::vector<ScriptAction> actions_;
    std::multimap<long, std::size_t> byFrame_;
};

// Prints one line per active object: "dump {json}" with frame, name, tag, x, y, drawn and text.
void dumpScene(long frame);
