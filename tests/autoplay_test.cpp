// The autoplay player, the measuring stick of the difficulty table: it wins an easy stage through
// the controls a person uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "platform/store.h"
#include "scenes/autoplay.h"
#include "scenes/autoplay_view.h"
#include "scenes/game_config.h"
#include "stage/game_manager.h"
#include "test_support.h"

class AutoplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gameConfig().autoplay = true;
    }
    void TearDown() override {
        gameConfig().autoplay = false;
        EngineTest::TearDown();
    }
};

// An open field with a few bricks, three plain tanks: the autoplay player finds them, lines up,
// shoots them and wins, through the joystick and the fire button alone.
TEST_F(AutoplayTest, WinsAnEasyStageThroughTheControls) {
    std::vector<std::string> rows = openField(26, 26);
    for (int c : {4, 5, 20, 21})
        for (int r = 8; r <= 11; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 'B';
    StageData stage = makeTestStage(rows, {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
    stage.numOfBot = {3, 0, 0, 0};
    stage.randomBot = {1};
    stage.maximumOfBotInMap = 1;
    stage.playerLive = 3;
    PlayerPrefs::SetInt(Keys::LevelPicked, 1);
    loadBattle(stage);
    auto* gm = FindObjectOfType<GameManager>();
    auto* bot = FindObjectOfType<Autoplay>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(bot, nullptr);
    bool steered = false, fired = false;
    for (int f = 0; f < 30 * 150 && !gm->isGameOver; ++f) {
        frames(1);
        steered = steered || !bot->steering().empty();
        fired = fired || bot->firing();
    }
    EXPECT_TRUE(steered);
    EXPECT_TRUE(fired);
    ASSERT_TRUE(gm->isGameOver);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "TRUE");
    EXPECT_NE(takeLog().find("Autoplay result: stage=1 won=1"), std::string::npos);
}

// Where the autoplay player's shell stops along a lane of tiles, in one walk: where the first
// brick (or harder) takes it, and where it stops flying on through the bricks it breaks.
TEST(AutoplayLines, AShellStopsAtTheFirstBrickAndThroughBricksAtWhatIsLeft) {
    struct Case {
        const char* lane;
        int level;
        float fromCol, dirX;
        float clear;
        char clearStop;
        float through;
        char throughStop;
        int bricks;
    };
    const Case cases[] = {
        {"....B.....", 1, 1, 1, 3, 'B', 9, 'E', 1},
        {"....B.....", 1, 9, -1, 4, 'B', 9, 'E', 1},   // leftwards, from the far side
        {"..B.X.....", 1, 1, 1, 1, 'B', 3, 'X', 1},    // a shot through the brick would hit the base
        {"..BBBBB...", 1, 1, 1, 1, 'B', 4, 'B', 4},    // deeper than three bricks: stops there
        {"..R.......", 1, 1, 1, 1, 'R', 1, 'R', 0},    // rock stops a low-level shell outright
        {"..R.......", 4, 1, 1, 1, 'B', 9, 'E', 1},    // and breaks like brick from level 4
        {"..........", 1, 1, 1, 9, 'E', 9, 'E', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lane) + " level " + std::to_string(c.level) + " from " + std::to_string(c.fromCol));
        autoplay::View v;
        v.width = 10;
        v.height = 4;
        v.level = c.level;
        v.cells.assign(40, '.');
        for (int row : {1, 2})
            for (int col = 0; col < 10; ++col) v.cells[static_cast<std::size_t>(row * 10 + col)] = c.lane[col];
        autoplay::ShellPath p = autoplay::shellPath(v, {c.fromCol, 2}, {c.dirX, 0});
        EXPECT_FLOAT_EQ(p.clear, c.clear);
        EXPECT_EQ(p.clearStop, c.clearStop);
        EXPECT_FLOAT_EQ(p.through, c.through);
        EXPECT_EQ(p.throughStop, c.throughStop);
        EXPECT_EQ(p.bricks, c.bricks);
        EXPECT_EQ(p.safe(), c.throughStop != 'X');
        EXPECT_FLOAT_EQ(autoplay::shellStop(v, {c.fromCol, 2}, {c.dirX, 0}), c.clear);
    }
}

// Walking back along a line gives, at every corner, what one walk from that corner gives: on
// random maps of every tile kind, both levels, all four ways.
TEST(AutoplayLines, ALineWalkedBackMatchesAWalkFromEachCorner) {
    const char kinds[] = {'.', '.', '.', 'B', 'B', 'R', 'W', 'F', 'X'};
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 9; };
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int map = 0; map < 20; ++map) {
        autoplay::View v;
        v.width = 18;
        v.height = 14;
        v.level = map % 2 ? 4 : 1;
        v.cells.resize(static_cast<std::size_t>(v.width * v.height));
        for (char& k : v.cells) k = kinds[next()];
        for (int col = 0; col <= v.width; ++col)
            for (int row = 0; row <= v.height; ++row)
                for (auto& d : dirs) {
                    Vec2 dir{static_cast<float>(d[0]), static_cast<float>(d[1])};
                    Vec2 from{static_cast<float>(col), static_cast<float>(row)};
                    autoplay::ShellLine line(v, from, dir);
                    for (int back = 0; back < 8; ++back) {
                        if (back > 0) line.stepBack(), from = from - dir;
                        autoplay::ShellPath want = autoplay::shellPath(v, from, dir), got = line.path();
                        SCOPED_TRACE("map " + std::to_string(map) + " from " + std::to_string(from.x) + "," +
                                     std::to_string(from.y) + " way " + std::to_string(d[0]) + "," + std::to_string(d[1]));
                        ASSERT_EQ(got.clear, want.clear);
                        ASSERT_EQ(got.clearStop, want.clearStop);
                        ASSERT_EQ(got.through, want.through);
                        ASSERT_EQ(got.throughStop, want.throughStop);
                        ASSERT_EQ(got.bricks, want.bricks);
                    }
                }
    }
}
