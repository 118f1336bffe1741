// Cutting the quads handed to the renderer to the view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/sdl/quad_batch.h"
#include "platform/sdl/sprite_atlas.h"

namespace {

// Hands ten quads, one to each fresh batch, to a view that does not start at the origin, then
// checks whether anything was kept and whether the bounds of the kept part lie within the view.
// The exact shape after the cut is not compared.
TEST(QuadBatch, NothingHandedOnReachesOutsideTheView) {
    // The view covers x from 10 to 310 and y from 20 to 220.
    const SDL_Rect view{10, 20, 300, 200};
    auto box = [](float x0, float y0, float x1, float y1) {
        return std::array<SDL_FPoint, 4>{SDL_FPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    // A diamond: a square turned an eighth, across the view's top-left corner.
    const std::array<SDL_FPoint, 4> diamond{SDL_FPoint{10, -40}, {70, 20}, {10, 80}, {-50, 20}};
    // The last two boxes share an edge with the view, ending at x = 10 and starting at y = 220, so
    // touching without any common area counts as not drawn.
    struct Case {
        const char* what;
        std::array<SDL_FPoint, 4> corners;
        bool drawn;
    } cases[] = {
        {"inside", box(50, 50, 90, 90), true},
        {"across the left side", box(-30, 50, 40, 90), true},
        {"across the right side", box(290, 50, 400, 90), true},
        {"across the top", box(50, 0, 90, 60), true},
        {"across the bottom", box(50, 200, 90, 260), true},
        {"a shade far larger than any screen", box(-9840, -9880, 10160, 10120), true},
        {"mirrored, across two sides", {{{400, -5}, {200, -5}, {200, 100}, {400, 100}}}, true},
        {"turned, across a corner", diamond, true},
        {"wholly left of it", box(-50, 50, 10, 90), false},
        {"wholly below it", box(50, 220, 90, 300), false},
    };
    const AtlasEntry white{0, 0, 1, 1, true};
    for (const Case& c : cases) {
        QuadBatch batch;
        batch.begin(nullptr, nullptr, view);
        batch.quad(c.corners.data(), white, {1, 1, 1, 0.5f});
        EXPECT_EQ(!batch.empty(), c.drawn) << c.what;
        if (batch.empty()) continue;
        SDL_Rect r = batch.bounds();
        EXPECT_GE(r.x, view.x) << c.what;
        EXPECT_GE(r.y, view.y) << c.what;
        EXPECT_LE(r.x + r.w, view.x + view.w) << c.what;
        EXPECT_LE(r.y + r.h, view.y + view.h) << c.what;
    }
}

}  // namespace
