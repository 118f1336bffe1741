// The autoplay player, the measuring stick of the difficulty table: it wins an easy stage through
// the controls a person uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "platform/store.h"
#include "scenes/autoplay.h"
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
