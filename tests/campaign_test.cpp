// The campaign as shipped in data/stages: its values rise over the chapters as docs/campaign.md
// tells, its maps differ from one another, and the autoplay player (the measuring stick of the
// difficulty table) wins an easy stage through the controls a person uses. The checker passing on
// every file is tested by the stage checker's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "platform/store.h"
#include "scenes/autoplay.h"
#include "scenes/autoplay_view.h"
#include "scenes/game_config.h"
#include "stage/game_manager.h"
#include "stage/stage_file.h"
#include "test_support.h"

namespace {

std::vector<StageData> loadCampaign() {
    std::vector<StageData> stages;
    for (int n = 1; n <= 85; ++n) {
        std::string error;
        auto s = loadStageFile(stageFilePath(BRIGFORT_DATA_DIR "/stages", n), error);
        EXPECT_TRUE(s.has_value()) << error;
        if (s) stages.push_back(*s);
    }
    return stages;
}

int total(const StageData& s) { return s.numOfBot[0] + s.numOfBot[1] + s.numOfBot[2] + s.numOfBot[3]; }

// The chapters of the campaign, by their first and last stages (the hand-made stages 1 … 5 open
// the first one).
struct Chapter {
    int first, last;
};
constexpr Chapter kChapters[] = {{6, 10}, {11, 19}, {20, 29}, {30, 39}, {40, 50}, {51, 60}, {61, 70}, {71, 80}, {81, 85}};

// Medians over a chapter's stages: a stage eased after the difficulty runs (more lives, fewer
// tanks at once) does not hide the chapter's step.
struct ChapterValues {
    double tanks = 0, strongShare = 0, cap = 0;
};
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t k = v.size() / 2;
    return v.size() % 2 ? v[k] : (v[k - 1] + v[k]) / 2;
}
ChapterValues medians(const std::vector<StageData>& stages, Chapter c) {
    std::vector<double> tanks, strong, cap;
    for (int n = c.first; n <= c.last; ++n) {
        const StageData& s = stages[static_cast<std::size_t>(n - 1)];
        tanks.push_back(total(s));
        strong.push_back(static_cast<double>(s.numOfBot[2] + s.numOfBot[3]) / std::max(total(s), 1));
        cap.push_back(s.maximumOfBotInMap);
    }
    return {median(tanks), median(strong), median(cap)};
}

}  // namespace

TEST(Campaign, ChapterByChapterTheWaveGrowsStrongerAndFuller) {
    std::vector<StageData> stages = loadCampaign();
    ASSERT_EQ(stages.size(), 85u);
    ChapterValues before = medians(stages, kChapters[0]);
    for (std::size_t i = 1; i < std::size(kChapters); ++i) {
        ChapterValues now = medians(stages, kChapters[i]);
        SCOPED_TRACE("chapter from stage " + std::to_string(kChapters[i].first));
        EXPECT_GE(now.tanks, before.tanks);
        EXPECT_GE(now.strongShare + 1e-9, before.strongShare);
        before = now;
    }
    // The end is a felt step above the start: more tanks, more of them at once, and far more of
    // the strong kinds.
    ChapterValues first = medians(stages, kChapters[0]), last = medians(stages, kChapters[8]);
    EXPECT_GE(last.tanks, first.tanks + 6);
    EXPECT_GE(last.cap, first.cap + 2);
    EXPECT_GE(last.strongShare, first.strongShare + 0.4);
}

TEST(Campaign, EveryKindOfTankHasItsEntranceAndHeaviesComeFromTheLongFrontOn) {
    std::vector<StageData> stages = loadCampaign();
    ASSERT_EQ(stages.size(), 85u);
    for (int n = 20; n <= 85; ++n) {
        const StageData& s = stages[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE(s.file);
        for (int type = 1; type <= 4; ++type) EXPECT_GT(s.numOfBot[static_cast<std::size_t>(type - 1)], 0) << "type " << type;
        EXPECT_EQ(s.randomBot, (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST(Campaign, MapsAreNamedDifferentAndSomeLaterOnesScroll) {
    std::vector<StageData> stages = loadCampaign();
    ASSERT_EQ(stages.size(), 85u);
    std::set<std::string> titles, layouts;
    int scrolling = 0;
    for (const StageData& s : stages) {
        SCOPED_TRACE(s.file);
        EXPECT_FALSE(s.title.empty());
        EXPECT_TRUE(titles.insert(s.title).second) << "title used twice: " << s.title;
        std::string layout;
        int walls = 0;
        for (const std::string& row : s.tiles) {
            layout += row + "\n";
            walls += static_cast<int>(std::count_if(row.begin(), row.end(), [](char k) { return k != '.'; }));
        }
        EXPECT_TRUE(layouts.insert(layout).second) << "a layout used twice";
        // Every map has structure to fight over, and none is walled shut.
        double share = static_cast<double>(walls) / (s.width * s.height);
        EXPECT_GT(share, 0.06);
        EXPECT_LT(share, 0.6);
        if (s.followCamera) {
            ++scrolling;
            EXPECT_GE(s.width * s.height, 30 * 30) << "a scrolling map is well larger than the screen";
        }
    }
    EXPECT_GE(scrolling, 8);
    for (int n = 1; n < 40; ++n)
        if (n != 5) {
            EXPECT_FALSE(stages[static_cast<std::size_t>(n - 1)].followCamera) << "stage " << n;
        }
}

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
