// Helpers of the front end's tests.
#pragma once
#include <SDL.h>

#include "platform/engine.h"
#include "platform/ui.h"

// A canvas over the whole game area, for the UI a test builds.
inline GameObject* canvas() {
    GameObject* c = CreateObject("Canvas");
    c->AddComponent<UIRect>()->setFillScreen(true);
    return c;
}

// A key going down or up, as SDL reports it.
inline SDL_Event keyEvent(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    // Without a keyboard layout (no video started) a key is named as its scancode is.
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    if (e.key.keysym.sym == SDLK_UNKNOWN) e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(sc);
    e.key.keysym.mod = mod;
    return e;
}

// A key held down long enough for the keyboard to repeat it.
inline SDL_Event keyRepeat(SDL_Scancode sc) {
    SDL_Event e = keyEvent(sc, true);
    e.key.repeat = 1;
    return e;
}

// Letters typed, as SDL reports them after their key presses.
inline SDL_Event textEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}
