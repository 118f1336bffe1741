// The desktop front end on SDL2: the window, drawing of the world and the UI, input from mouse,
// touch, keyboard and gamepads (all turned into the pointer events the on-screen controls take),
// the sound device, and screenshots.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/renderer_choice.h"

struct FrontendOptions {
    int width = 1280, height = 720;  // window size at start
    bool hidden = false;             // render without showing a window (screenshots, benches)
    RendererChoice renderer = RendererChoice::Automatic;
    bool sound = true;
    std::string title = "Brigfort";
};

class Frontend {
public:
    Frontend();
    ~Frontend();
    // Opens the window, the renderer, the sound device and the gamepads; false with a reason.
    bool open(const FrontendOptions& options, std::string* error);
    void close();

    // Phase 1 of a frame: window, keyboard, mouse, touch and gamepad events, handed to the UI as
    // pointer events (keys and gamepad buttons through VirtualControls).
    void pumpEvents();
    bool quitRequested() const;
    // True while the window is minimised: the loop waits and the sound is paused.
    bool suspended() const;
    // Draws the current scene and presents it.
    void draw();
    // Writes the last drawn frame as a PNG; false with a reason.
    bool screenshot(const std::string& pngPath, std::string* error);
    // The last drawn frame's pixels: bytes R, G, B, A, row 0 on top, the window's size in pixels.
    bool capture(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error);
    // True once any key, click or touch came in since the last call (the menu's demo ends on it).
    bool takeUserActivity();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
