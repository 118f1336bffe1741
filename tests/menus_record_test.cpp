// The stage score record: the unlocked stages read at its start, a won stage recorded, the sum
// over the unlocked slots, and the record's loops kept inside its array.
#include "menus/report_score.h"
#include "menus_support.h"
#include "platform/store.h"

using namespace menus_test;

namespace {
// Fixture for the score record, in which every case builds a scene holding nothing but one
// ReportScore, so its size can be chosen freely.
class RecordTest : public MenuTest {
protected:
    // Registers the scene anew on each call, because the builder captures the slot count. The
    // slots are assigned while the scene is built, and load then runs a frame, so anything Start
    // has to read must be stored before this call.
    ReportScore* make(std::size_t slots) {
        Engine::get().RegisterScene("Record", [slots](const std::string&) {
            CreateObject("ScoreRecord")->AddComponent<ReportScore>()->stageScore.assign(slots, 0);
        });
        load("Record");
        return ReportScore::instance;
    }
};
}  // namespace

TEST_F(RecordTest, StartReadsTheUnlockedStagesAndNamesTheSlotsItHasNot) {
    // Stores scores beyond both record sizes used below, so a skipped stage is one that does have
    // a score. Stage 3 gets 30.
    for (int i = 1; i <= 90; ++i) PlayerPrefs::SetInt("level" + std::to_string(i), i * 10);
    struct Case { int unlock; std::size_t slots; int lines; const char* skipped; };
    // With unlock 90 and 4 slots, stages 1 to 4 give four lines and the other 86 share a single
    // skip line; a lone missing stage is worded in the singular.
    const Case cases[] = {
        {3, 85, 3, nullptr},
        {0, 85, 0, nullptr},
        {-4, 85, 0, nullptr},
        {86, 85, 85, "stageScore: stage 86 skipped: the record holds 85 stages\n"},
        {90, 4, 4, "stageScore: stages 5 to 90 skipped: the record holds 4 stages\n"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("level unlock", c.unlock);
        takeLog();
        ReportScore* r = make(c.slots);
        std::string log = takeLog();
        EXPECT_EQ(countOf(log, "================================ "), c.lines) << c.unlock;
        // Stage numbers start at 1 and slots at 0, so stage 3 is slot 2.
        if (c.lines >= 3) {
            EXPECT_EQ(countOf(log, "stageScore3================================ 30\n"), 1);
            EXPECT_EQ(r->stageScore[2], 30);
        }
        EXPECT_EQ(countOf(log, "skipped"), c.skipped ? 1 : 0) << c.unlock;
        if (c.skipped) {
            EXPECT_EQ(countOf(log, c.skipped), 1) << log.substr(log.size() > 200 ? log.size() - 200 : 0);
        }
    }
}

TEST_F(RecordTest, ScoreLevelRecordsAWonStageOnly) {
    struct Case { const char* outcome; int picked; int score; int before; int after; const char* line; };
    const Case cases[] = {
        {"FALSE", 5, 900, 1500, 1500, nullptr},
        {"", 5, 900, 1500, 1500, nullptr},
        {"TRUE", 5, 900, 1500, 900, "stageScore5================================ 900\n"},  // even when lower
        {"TRUE", 85, 300, 0, 300, "stageScore85================================ 300\n"},
    };
    for (const Case& c : cases) {
        // Nothing is unlocked while the record starts, so its slots stay 0 even though the stage's
        // key already holds the old score.
        PlayerPrefs::SetInt("level unlock", 0);
        PlayerPrefs::SetInt("level" + std::to_string(c.picked), c.before);
        ReportScore* r = make(85);
        // Set after the record has started, so ScoreLevel has to read them when it is called.
        PlayerPrefs::SetString("isGameSuccess", c.outcome);
        PlayerPrefs::SetInt("level picked", c.picked);
        PlayerPrefs::SetInt("score", c.score);
        takeLog();
        r->ScoreLevel();
        EXPECT_EQ(PlayerPrefs::GetInt("level" + std::to_string(c.picked)), c.after) << c.outcome;
        // A stage not won leaves its slot at the 0 it was built with.
        EXPECT_EQ(r->stageScore[static_cast<std::size_t>(c.picked - 1)], c.line ? c.score : 0);
        EXPECT_EQ(takeLog(), c.line ? c.line : "");
    }
    // Stage numbers outside the record touch neither a slot nor a key.
    for (int picked : {0, 86, -3}) {
        ReportScore* r = make(85);
        PlayerPrefs::SetString("isGameSuccess", "TRUE");
        PlayerPrefs::SetInt("level picked", picked);
        PlayerPrefs::SetInt("score", 700);
        takeLog();
        r->ScoreLevel();
        EXPECT_FALSE(PlayerPrefs::HasKey("level" + std::to_string(picked)));
        EXPECT_EQ(takeLog(), "stageScore: stage " + std::to_string(picked) + " skipped: the record holds 85 stages\n");
    }
}

TEST_F(RecordTest, ReportScoreLevelSumsTheUnlockedSlots) {
    struct Case { int unlock; std::size_t slots; int total; bool skipped; };
    const Case cases[] = {{3, 4, 600, false}, {4, 4, 1000, false}, {0, 4, 0, false}, {-2, 4, 0, false}, {90, 4, 1000, true}};
    for (const Case& c : cases) {
        // Start must load nothing here; the slots are filled by hand and the real unlock value is
        // stored only afterwards.
        PlayerPrefs::SetInt("level unlock", 0);
        ReportScore* r = make(c.slots);
        r->stageScore = {100, 200, 300, 400};
        PlayerPrefs::SetInt("level unlock", c.unlock);
        takeLog();
        r->ReportScoreLevel();
        // Unlock 3 gives 100 + 200 + 300 = 600; unlock 90 stops at the fourth slot with 1000 and
        // logs one skip line.
        EXPECT_EQ(r->totalScoreRank, c.total) << c.unlock;
        EXPECT_EQ(countOf(takeLog(), "skipped"), c.skipped ? 1 : 0);
    }
}

TEST_F(RecordTest, TheResultsScreenHoldsARecordOfEveryStage) {
    // Uses the game's own scene, so the size checked is the one that scene sets up, not one passed
    // to make.
    load("GameOver");
    ASSERT_NE(ReportScore::instance, nullptr);
    EXPECT_EQ(ReportScore::instance->stageScore.size(), 85u);
}
