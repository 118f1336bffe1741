// The real front end in tests: a shown window on SDL's dummy video driver, so no display is needed;
// its frames run as the game's loop runs them.
#pragma once
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/art.h"
#include "platform/sdl/frontend.h"
#include "test_support.h"

class RealFrontendTest : public EngineTest {
protected:
    Frontend frontend;

    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
        FrontendOptions o;
        o.renderer = RendererChoice::Software;
        o.sound = false;
        ASSERT_TRUE(frontend.open(o, &error)) << error;
    }
    void TearDown() override {
        frontend.close();
        ::unsetenv("SDL_VIDEODRIVER");
        EngineTest::TearDown();
    }
    // Frames as the game's loop runs them: the front end's events, the engine's frame, the picture.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frontend.pumpEvents();
            Engine::get().Frame(1.0f / 30);
            frontend.draw();
        }
    }
    // An event as the window gets it, handled in the next frame.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
};
