// The wave routine: which type enters, the list of types as types run out, the cap of tanks in
// the map and the alive cap of the stage band.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "enemy/bot.h"
#include "flow/progress_keys.h"
#include "stage/game_manager.h"
#include "test_support.h"

namespace {
// The arena of the enemy tanks framed by rock, with the base and the player's tank in a room
// sealed by rock below it, so that the stage goes on whatever the tanks do.
StageData waveStage(std::array<int, 4> counts, std::vector<int> randomBot, int randType, int maximumOfBotInMap) {
    std::vector<std::string> rows(26, std::string(26, '.'));
    for (auto& row : rows) row[0] = row[25] = 'R';
    rows[0] = rows[18] = rows[25] = std::string(26, 'R');
    StageData s = makeTestStage(rows, {4, 22}, {13, 22}, {{{3, 3}, {13, 3}, {23, 3}, {3, 11}, {23, 11}}});
    s.numOfBot = counts;
    s.randomBot = std::move(randomBot);
    s.randType = randType;
    s.maximumOfBotInMap = maximumOfBotInMap;
    return s;
}

class Waves : public EngineTest {
protected:
    GameManager* start(int levelPicked, const StageData& s) {
        PlayerPrefs::SetInt(Keys::LevelPicked, levelPicked);
        loadBattle(s);
        frames(1);
        return FindObjectOfType<GameManager>();
    }
    static int inMap() { return static_cast<int>(FindObjectsOfType<Bot>().size()); }
    static int inMapOfType(int type) {
        int n = 0;
        for (Bot* b : FindObjectsOfType<Bot>()) n += b->botType == type;
        return n;
    }
};
}  // namespace

// Each case sends one tank of type k, the only type with a tank to send; the other types stand
// in the list with no tanks, so picks of them send nothing and they are never taken out.
TEST_F(Waves, TheTypeThatRunsOutIsTakenOutOfTheListByTheRemovalRule) {
    struct Case {
        const char* name;
        std::vector<int> list;
        int k;
        int randType;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"type 1 of four", {1, 2, 3, 4}, 1, 0, {2, 3, 4}},
        {"type 1 alone", {1}, 1, 0, {}},
        {"type 2 after type 1", {1, 2, 4}, 2, 0, {1, 4}},
        {"type 2 first", {2, 3}, 2, 0, {3}},
        {"type 3 of four", {1, 2, 3, 4}, 3, 0, {1, 2, 4}},
        {"type 3 after 1, 2", {1, 2, 3}, 3, 0, {1, 2}},
        {"type 3 after 1", {1, 3, 4}, 3, 0, {1, 4}},
        {"type 3 after 2", {2, 3, 4}, 3, 0, {2, 4}},
        {"type 3 in a list out of order", {3, 1, 2}, 3, 0, {3, 1, 2}},
        {"type 3 first of two", {3, 4}, 3, 0, {4}},
        {"type 3 second of two", {1, 3}, 3, 0, {1}},
        {"type 3 alone", {3}, 3, 0, {}},
        {"type 4 of four", {1, 2, 3, 4}, 4, 0, {1, 2, 3}},
        {"type 4 alone", {4}, 4, 0, {}},
        {"an empty list sends rand_type and takes nothing out", {}, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::get().Reset();
        Store::open("");
        Random::seed(3);
        registerGameScenes();
        std::array<int, 4> counts{0, 0, 0, 0};
        counts[static_cast<std::size_t>(c.k - 1)] = 1;
        GameManager* gm = start(60, waveStage(counts, c.list, c.randType, 4));
        ASSERT_NE(gm, nullptr);
        for (int f = 0; f < 30 * 60 && *gm->numOfBot(c.k) > 0; ++f) frames(1);
        ASSERT_EQ(*gm->numOfBot(c.k), 0) << "the tank never entered";
        EXPECT_EQ(inMapOfType(c.k), 1);
        EXPECT_EQ(gm->randomBot, c.after);
        // Later attempts pick the types left, which have nothing to send.
        frames(30 * 5);
        EXPECT_EQ(inMap(), 1);
    }
}

TEST_F(Waves, NeverMoreTanksInTheMapThanTheStageAllowsAndTheNextEntersOnlyAfterADeath) {
    GameManager* gm = start(10, waveStage({8, 0, 0, 0}, {1}, 0, 4));
    int most = 0;
    for (int f = 0; f < 30 * 25; ++f) {
        frames(1);
        most = std::max(most, inMap());
    }
    EXPECT_EQ(most, 4);
    EXPECT_EQ(gm->numOfBot_1, 4);
    EXPECT_EQ(gm->numOfBotInMap, 4);
    EXPECT_EQ(gm->number, 4);
    FindObjectsOfType<Bot>().front()->Die();
    frames(1);
    EXPECT_EQ(inMap(), 3);
    for (int f = 0; f < 30 * 10 && gm->numOfBot_1 == 4; ++f) {
        frames(1);
        EXPECT_LE(inMap(), 4);
    }
    EXPECT_EQ(gm->numOfBot_1, 3);
    EXPECT_EQ(inMap(), 4);
}

TEST_F(Waves, TheStageBandCapsTheTanksAliveAtTenFifteenOrTwenty) {
    struct Case {
        int stage;
        int cap;
    };
    for (const Case& c : {Case{10, 10}, Case{25, 15}, Case{60, 20}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        Engine::get().Reset();
        Store::open("");
        Random::seed(5);
        registerGameScenes();
        GameManager* gm = start(c.stage, waveStage({10, 10, 10, 0}, {1, 2, 3}, 0, 30));
        ASSERT_NE(gm, nullptr);
        int most = 0, f = 0;
        for (; f < 30 * 90 && gm->number < c.cap; ++f) {
            frames(1);
            most = std::max(most, inMap());
        }
        ASSERT_EQ(gm->number, c.cap) << "the map never filled";
        EXPECT_EQ(gm->numberBotAll, c.cap);
        for (int i = 0; i < 30 * 8; ++i) {
            frames(1);
            most = std::max(most, inMap());
        }
        EXPECT_EQ(most, c.cap);
        EXPECT_EQ(gm->numOfBot_1 + gm->numOfBot_2 + gm->numOfBot_3, 30 - c.cap);
    }
}
