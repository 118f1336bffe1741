// Where the game area stands in a window, and how window pixels map into it.
#include <gtest/gtest.h>

#include "platform/sdl/game_area.h"

namespace {

TEST(GameArea, ClampsTheAspectRatioBetweenFourThirdsAndTwentyOneNinths) {
    struct Case {
        int w, h;
        PixelRect area;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},      // 16:9 fills the window
        {2340, 1080, {0, 0, 2340, 1080}},    // 19.5:9 phone fills it too
        {1024, 768, {0, 0, 1024, 768}},      // 4:3, a tablet held sideways, fills it
        {800, 600, {0, 0, 800, 600}},
        {1280, 800, {0, 0, 1280, 800}},      // 16:10
        {1180, 820, {0, 0, 1180, 820}},
        {1000, 1000, {0, 125, 1000, 750}},   // narrower than 4:3: bars above and below
        {3440, 1080, {460, 0, 2520, 1080}},  // wider than 21:9: bars at the sides
        {1080, 1920, {0, 555, 1080, 810}},   // portrait: a band across the middle
        {0, 720, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameArea::fit(c.w, c.h), c.area) << c.w << "x" << c.h;
}

TEST(GameArea, MapsWindowPixelsToGamePixelsFromTheBottomLeft) {
    PixelRect area = GameArea::fit(1000, 1000);  // {0, 125, 1000, 750}
    EXPECT_EQ(GameArea::toGame(area, 0, 875), Vec2(0, 0));
    EXPECT_EQ(GameArea::toGame(area, 1000, 125), Vec2(1000, 750));
    EXPECT_EQ(GameArea::toGame(area, 100, 845), Vec2(100, 30));
    EXPECT_LT(GameArea::toGame(area, 100, 950).y, 0);  // in the bar below
}

}  // namespace
