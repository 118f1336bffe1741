// The pictures kept stretched for the software renderer: how much they may hold, and which go first.
#include "platform/sdl/stretch_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sprite_atlas.h"

TEST(StretchCache, StaysWithinItsRoomAndKeepsThePicturesDrawnEveryFrame) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        SpriteAtlas atlas;
        std::string why;
        ASSERT_TRUE(atlas.build(renderer, &why)) << why;
        StretchCache cache;
        cache.setAtlas(&atlas);
        const AtlasEntry& tank = atlas.glyph('A').turns[0];
        const AtlasEntry& shell = atlas.glyph('B').turns[0];
        ASSERT_FALSE(tank.uniform);
        const SDL_Rect tankAt{10, 10, 120, 120}, shellAt{200, 10, 30, 30};
        // Every frame the tank and the shell at their sizes, and a picture at a size never seen
        // before (a zoom): about four million pixels of them over the frames.
        for (int frame = 0; frame < 400; ++frame) {
            ASSERT_TRUE(cache.copy(renderer, tank, tankAt, tankAt, {255, 255, 255, 255}));
            ASSERT_TRUE(cache.copy(renderer, shell, shellAt, shellAt, {255, 255, 255, 255}));
            const SDL_Rect zoomed{0, 150, 40 + frame, 100};
            ASSERT_TRUE(cache.copy(renderer, tank, zoomed, zoomed, {255, 255, 255, 255}));
            EXPECT_LE(cache.pixels(), 1 << 20) << "frame " << frame << ": about four megabytes at most";
            EXPECT_TRUE(cache.holds(tank, tankAt.w, tankAt.h) && cache.holds(shell, shellAt.w, shellAt.h)) << "frame " << frame;
            EXPECT_TRUE(cache.holds(tank, zoomed.w, zoomed.h)) << "the picture just drawn is kept";
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
