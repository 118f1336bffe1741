// The software renderer's picture on a web page's canvas. SDL's own way there copies the whole
// window into the canvas every frame, at the window's size in points (a quarter of the canvas on a
// phone with two pixels a point). Here the renderer draws into a picture of the canvas's own pixel
// size, and only the parts of it that changed since the last present are put on the canvas.
// A browser whose WebGL is drawn by the processor (chromium's SwiftShader on a machine without a
// graphics card) spends most of a frame waiting on it and reading its picture back for the page:
// the automatic choice takes this picture there. Outside a browser nothing of this is used.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/renderer_choice.h"

class CanvasPicture {
public:
    CanvasPicture() = default;
    CanvasPicture(const CanvasPicture&) = delete;
    CanvasPicture& operator=(const CanvasPicture&) = delete;
    ~CanvasPicture() { close(); }

    // Asks the browser which renderer draws its WebGL, once (a start step of its own: making a WebGL
    // context costs a slow phone tens of milliseconds); `chosen` asks itself when not yet asked.
    static void askWebGl();
    // Whether the window is drawn here for `choice`; `why` tells which renderer and why.
    static bool chosen(RendererChoice choice, std::string* why);
    // A software renderer over a picture of the canvas's pixel size; null with SDL's error.
    SDL_Renderer* open();
    void close();
    bool active() const { return surface_ != nullptr; }
    // Whether the canvas no longer has the picture's size (a turned phone, a resized page).
    bool resized() const;
    // Notes a part of the picture drawn since the last present.
    void changed(const SDL_Rect& r) {
        if (surface_) changed_.push_back(r);
    }
    void changedAll() {
        if (surface_) changed_.assign(1, SDL_Rect{0, 0, width(), height()});
    }
    // Puts the changed parts on the canvas (the renderer's queued drawing first).
    void present();

private:
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Rect> changed_;
};
