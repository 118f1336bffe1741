// A front end that draws pictures without showing a window, as the picture tests open it.
#pragma once
#include "platform/sdl/frontend.h"

// SDL's software renderer, no window shown, no sound, a picture of `width` x `height` pixels.
inline FrontendOptions hiddenPicture(int width = 1280, int height = 720) {
    FrontendOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.renderer = RendererChoice::Software;
    o.sound = false;
    return o;
}
