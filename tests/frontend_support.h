// Helpers of the front end's tests.
#pragma once
#include <SDL.h>

#include "platform/engine.h"
#include "platform/ui.h"

// A canvas over the whole game area, for the UI a test builds.
inline GameObject* canvas() {
    GameObject* c = CreateObject("Canvas");
    c->AddComponent<UIRect>()->fillScreen = true;
    return c;
}

// A key going down or up, as SDL reports it.
inline SDL_Event keyEvent(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}
