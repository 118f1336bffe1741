// The pictures kept stretched for the software renderer: how much they may hold, and which go first.
#include "platform/sdl/stretch_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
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

// A picture of one colour over a whole upright phone's window (the cover asking to turn it) is laid
// down as a fill: the same pixels as SDL's tinted stretch of it, with no window-sized picture made
// and kept (which cost the first frame tens of milliseconds and pushed the battle's pictures out).
TEST(StretchCache, AnOpaquePictureOfOneColourIsFilledWithTheSamePixelsAndNotKept) {
    const int w = 721, h = 1440;
    SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGR888);
    SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGR888);
    ASSERT_TRUE(kept && stretched) << SDL_GetError();
    SDL_Renderer* viaCache = SDL_CreateSoftwareRenderer(kept);
    SDL_Renderer* viaSdl = SDL_CreateSoftwareRenderer(stretched);
    ASSERT_TRUE(viaCache && viaSdl) << SDL_GetError();
    {
        SpriteAtlas atlas, sdlAtlas;
        std::string why;
        ASSERT_TRUE(atlas.build(viaCache, &why) && sdlAtlas.build(viaSdl, &why)) << why;
        StretchCache cache;
        cache.setAtlas(&atlas);
        const AtlasEntry& white = atlas.white().turns[0];
        ASSERT_TRUE(white.uniform && white.opaque);
        const SDL_Rect window{0, 0, w, h};
        const SDL_Rect src{static_cast<int>(white.u0 * atlas.width()), static_cast<int>(white.v0 * atlas.height()), 1, 1};
        // The cover's background, its phone's yellow, plain white, and a part of the window only.
        const struct {
            SDL_Color tint;
            SDL_Rect at;
        } cases[] = {{{26, 28, 36, 255}, window}, {{246, 200, 48, 255}, window}, {{255, 255, 255, 255}, window}, {{217, 219, 235, 255}, {100, 700, 44, 76}}};
        for (const auto& c : cases) {
            ASSERT_TRUE(cache.copy(viaCache, white, window, c.at, c.tint));
            SDL_SetTextureColorMod(sdlAtlas.texture(), c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureBlendMode(sdlAtlas.texture(), SDL_BLENDMODE_NONE);
            SDL_RenderCopy(viaSdl, sdlAtlas.texture(), &src, &c.at);
            SDL_RenderFlush(viaCache);
            SDL_RenderFlush(viaSdl);
            ASSERT_EQ(std::memcmp(kept->pixels, stretched->pixels, static_cast<std::size_t>(kept->pitch) * h), 0)
                << "tint " << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b);
            EXPECT_EQ(cache.pixels(), 0) << "no stretched picture is kept for one colour";
        }
    }
    SDL_DestroyRenderer(viaCache);
    SDL_DestroyRenderer(viaSdl);
    SDL_FreeSurface(kept);
    SDL_FreeSurface(stretched);
}
