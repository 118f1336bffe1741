// The held direction keys: the last pressed steers, releasing falls back to one still held.
#include <gtest/gtest.h>

#include "platform/sdl/held_directions.h"

namespace {

TEST(HeldDirections, TheLastPressedSteersAndReleasingFallsBack) {
    struct Step {
        int source;
        const char* dir;  // nullptr: released
        const char* steering;
    } steps[] = {
        {1, "LEFT", "LEFT"}, {2, "UP", "UP"},      {3, "RIGHT", "RIGHT"}, {2, nullptr, "RIGHT"},
        {3, nullptr, "LEFT"}, {1, "DOWN", "DOWN"}, {1, nullptr, ""},
    };
    HeldDirections h;
    for (const Step& s : steps) {
        if (s.dir) h.press(s.source, s.dir);
        else h.release(s.source);
        EXPECT_EQ(h.current(), s.steering);
    }
}

}  // namespace
