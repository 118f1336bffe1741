// What a front end holds (private to platform/sdl/frontend*.cpp): the window and its renderer, the
// atlas and the painter, the kept picture of the software renderer, input and sound.
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/sdl/canvas_picture.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/game_area.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/layer_cache.h"
#include "platform/sdl/quad_batch.h"
#include "platform/sdl/scene_painter.h"
#include "platform/sdl/sound_device.h"
#include "platform/sdl/sprite_atlas.h"
#include "platform/sdl/stretch_cache.h"
#include "platform/sdl/x11_clipboard.h"

struct Frontend::Impl {
    FrontendOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    CanvasPicture canvas;  // on a web page: the renderer's picture, presented where it changed
    SpriteAtlas atlas;
    QuadBatch batch;
    ScenePainter painter{atlas, batch};
    LayerCache stillLayer;
    StretchCache stretched;
    InputRouter input;
    SoundDevice sound;
    PixelRect area;
    int outputW = 0, outputH = 0;
    // The software renderer keeps the last picture and draws only what changed; `kept` says the
    // window holds the picture of `keptPieces` over the kept still layer, at `keptArea`.
    bool retained = false;
    bool kept = false;
    bool keptCover = false;  // the window holds the cover of `keptPieces`, at keptW x keptH
    PixelRect keptArea{};
    int keptW = 0, keptH = 0;
    std::vector<QuadBatch::Piece> keptPieces;
    std::vector<SDL_Rect> damage;
    bool quit = false;
    bool minimised = false;
    bool screenshotAsked = false;
    bool gamepads = false;
    bool video = false;
    // The X clipboard's own reader where the window is on X, and whether a read is under way.
    std::unique_ptr<X11ClipboardReader> clipboard;
    bool clipboardAsked = false;
    int windowedW = 0, windowedH = 0;  // the window's size before it went full screen
    bool cover = false;  // the window is held upright: the cover asking to turn it stands over all

    void measure();
    void reopenCanvas();
    void render();
    bool readPixels(std::vector<std::uint8_t>& rgba, std::string* error);
    bool writeScreenshot(const std::string& path, std::string* error);
    void setSuspended(bool on);
    void toggleFullscreen();
    void applySettings();
    bool windowKey(const SDL_KeyboardEvent& k);
};
