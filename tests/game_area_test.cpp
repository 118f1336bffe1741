// Where the game area stands in a window, and how window pixels map into it.
#include <gtest/gtest.h>

#include "platform/sdl/game_area.h"

namespace {

TEST(GameArea, ClampsTheAspectRatioBetweenSixteenAndTwentyOneNinths) {
    struct Case {
        int w, h;
        PixelRect area;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},      // 16:9 fills the window
        {2340, 1080, {0, 0, 2340, 1080}},    // 19.5:9 phone fills it too
        {960, 720, {0, 90, 960, 540}},       // 4:3: bars above and below
        {1280, 800, {0, 40, 1280, 720}},     // 16:10
        {3440, 1080, {460, 0, 2520, 1080}},  // wider than 21:9: bars at the sides
        {1080, 1920, {0, 656, 1080, 608}},   // portrait: a band across the middle
        {0, 720, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameArea::fit(c.w, c.h), c.area) << c.w << "x" << c.h;
}

TEST(GameArea, MapsWindowPixelsToGamePixelsFromTheBottomLeft) {
    PixelRect area = GameArea::fit(960, 720);  // {0, 90, 960, 540}
    EXPECT_EQ(GameArea::toGame(area, 0, 630), Vec2(0, 0));
    EXPECT_EQ(GameArea::toGame(area, 960, 90), Vec2(960, 540));
    EXPECT_EQ(GameArea::toGame(area, 100, 600), Vec2(100, 30));
    EXPECT_LT(GameArea::toGame(area, 100, 700).y, 0);  // in the bar below
}

}  // namespace
