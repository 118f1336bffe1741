// A battle for two, built as the game builds it: each player's lives, items and points are their
// own, one player out leaves the other playing, both out or the base down loses the stage, a win
// is recorded apart from the one-player record, and the second spawn where a stage names none.
#include <functional>
#include <string>

#include "editor/stage_draft.h"
#include "enemy/bot.h"
#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "player/camera_pair.h"
#include "player/player.h"
#include "autoplay/autoplay.h"
#include "stage/game_manager.h"
#include "stage/itiem.h"
#include "stage/stage_checker.h"
#include "stage/stage_file.h"
#include "terrain/main_house.h"
#include "screen_rects.h"
#include "test_support.h"

namespace {
Player* tank(int number) {
    for (Player* p : FindObjectsOfType<Player>())
        if (p->number == number) return p;
    return nullptr;
}
std::string textOf(const char* name) {
    GameObject* o = FindByName(name);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(none)";
}
}  // namespace

class TwoPlayersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayMode::setTwoPlayers(PlayMode::Partner::Person);
    }
    void TearDown() override {
        PlayMode::setOnePlayer();
        EngineTest::TearDown();
    }
    // An open field, the base at the bottom middle, the first spawn left of it; enemy tanks of
    // type 1 as asked, `atOnce` of them in the map at most, and two lives each.
    static StageData stage(int enemies = 0, int atOnce = 4) {
        StageData s = makeTestStage(openField(26, 26), {9, 25}, {13, 25}, {Vec2{1, 1}, Vec2{13, 1}, Vec2{25, 1}, Vec2{1, 11}, Vec2{25, 11}});
        s.numOfBot = {enemies, 0, 0, 0};
        if (enemies > 0) s.randomBot = {1};
        s.playerLive = 2;
        s.maximumOfBotInMap = atOnce;
        return s;
    }
    GameManager* gm() { return FindObjectOfType<GameManager>(); }
    // Into the battle, past both tanks' entry and their first shields.
    void enter(const StageData& s) {
        loadBattle(s);
        frames(150);
        ASSERT_TRUE(tank(1) && tank(2));
        ASSERT_TRUE(tank(1)->alive() && tank(2)->alive());
    }
    // An enemy shell's blast on a tank, as the enemy's sends it.
    static void blast(int number) { tank(number)->gameObject()->SendMessage("GetShooted"); }
};

TEST_F(TwoPlayersTest, TheSecondTankStandsAtTheMirrorOfTheFirstThroughTheBase) {
    enter(stage());
    GameObject* second = tank(2)->gameObject();
    EXPECT_EQ(second->name, "Player 2");
    EXPECT_EQ(second->tag, "Player");
    // Spawn (9, 25), base (13, 25): the mirror (17, 25), a world x of (17 - 13) * 0.24.
    EXPECT_NEAR(second->transform().position().x, 0.96f, 1e-4);
    EXPECT_NEAR(second->transform().position().y, tank(1)->transform().position().y, 1e-4);
    EXPECT_EQ(textOf("Lives"), "2");
    EXPECT_EQ(textOf("Lives 2"), "2");
}

TEST(SecondPlayerSpawn, AMarkedSpawnIsKeptAndAnUnmarkedOneAvoidsWhatIsInTheWay) {
    std::string error;
    std::string text = "numOfBot_1 = 0\nlayout\n1....2....3.\n............\n............\n............\n............\n............\n"
                       "............\n4.........5.\n............\n............\n.H.....P.Q..\n............\n";
    auto marked = parseStage(text, "marked", error);
    ASSERT_TRUE(marked) << error;
    EXPECT_TRUE(marked->hasSecondSpawn);
    EXPECT_EQ(secondPlayerSpawn(*marked).x, 10);
    EXPECT_EQ(secondPlayerSpawn(*marked).y, 11);

    // Without the mark: the mirror of (8, 11) through the base (2, 11) is off the map's left edge,
    // so the nearest corner whose tank area is open and clear of the base's wall.
    std::string unmarked = text;
    unmarked.replace(unmarked.find('Q'), 1, ".");
    auto plain = parseStage(unmarked, "plain", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->hasSecondSpawn);
    Vec2 at = secondPlayerSpawn(*plain);
    TileBox t = tankTiles(at);
    EXPECT_FALSE(t.overlaps(baseWallTiles(*plain))) << at.x << "," << at.y;
    EXPECT_FALSE(t.overlaps(tankTiles(plain->playerSpawn)));

    // The checker holds the mark to the rules of the other spawn points.
    std::string wet = text;
    wet.replace(wet.find(".H.....P.Q.."), 12, ".H.....P.QW.");
    auto inWater = parseStage(wet, "wet", error);
    ASSERT_TRUE(inWater) << error;
    bool told = false;
    for (const std::string& p : checkStage(*inWater)) told = told || p.find("the second player's spawn (10,11): its tank's area lies on water") != std::string::npos;
    EXPECT_TRUE(told);

    std::string twice = text;
    twice.replace(twice.find("..3."), 4, "Q.3.");
    EXPECT_FALSE(parseStage(twice, "twice", error));
    EXPECT_NE(error.find("a second mark for the second player's spawn 'Q'"), std::string::npos) << error;
}

// The editor reads the mark, writes it back where it stood, paints and moves it as the other
// marks, and never counts a stage without it as lacking something.
TEST(SecondPlayerSpawn, TheEditorKeepsTheMarkAndNeverAsksForIt) {
    StageDraft d = StageDraft::starter();
    auto mentions = [](const StageDraft& draft, const std::string& what) {
        for (const DraftProblem& p : draft.problems())
            if (p.text.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(mentions(d, "second player"));
    EXPECT_FALSE(d.markPos('Q'));
    ASSERT_TRUE(d.paint(16, 24, 'Q', false, false));
    ASSERT_TRUE(d.markPos('Q'));
    std::string error;
    auto back = StageDraft::fromText(d.toText(), "draft", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->markPos('Q'), (TilePos{16, 24}));
    auto stage = back->toStage(error);
    ASSERT_TRUE(stage) << error;
    EXPECT_TRUE(stage->hasSecondSpawn);
    EXPECT_EQ(secondPlayerSpawn(*stage).x, 17);
    // Brick painted over it takes it away, as over any mark.
    ASSERT_TRUE(back->paint(16, 24, 'B', false, false));
    EXPECT_FALSE(back->markPos('Q'));
}

TEST_F(TwoPlayersTest, APlayersPowerUpGoesToItsTakerAndTheStagesActsForBoth) {
    struct Case {
        int code;
        const char* what;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {1, "the taker goes up a level", [] { return tank(2)->tankLevel == 2 && tank(1)->tankLevel == 1 && textOf("Level 2") == "LV2"; }},
        {2, "the taker's shield", [] { return tank(2)->isShieldOn && !tank(1)->isShieldOn; }},
        {3, "the taker's life", [] {
             auto* g = FindObjectOfType<GameManager>();
             return g->player2Live == 3 && g->playerLive == 2 && textOf("Lives 2") == "3";
         }},
        {4, "the base's rock wall", [] { return FindObjectOfType<MainHouse>()->rockStanding(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(stage());
        Itiem* item = gm()->itiem_->GetComponent<Itiem>();
        item->GenRandomPosAndType();
        item->itimeCode = c.code;
        item->transform().setPosition(tank(2)->transform().position());
        frames(2);
        EXPECT_TRUE(c.done());
        EXPECT_EQ(gm()->duoPoints[1], 500) << "the pickup's points are the taker's";
        EXPECT_EQ(gm()->duoPoints[0], 0);
    }
}

TEST_F(TwoPlayersTest, OnePlayerOutLeavesTheOtherPlayingAndBothOutLoseTheStage) {
    enter(stage(2, 0));  // tanks to come, none in the map: nothing else ends the stage
    blast(2);
    frames(150);
    blast(2);
    frames(10);
    EXPECT_EQ(gm()->player2Live, 0);
    EXPECT_FALSE(tank(2)->alive()) << "out of lives: no respawn";
    EXPECT_FALSE(gm()->isGameOver) << "the first player plays on";
    EXPECT_TRUE(tank(1)->alive());
    frames(150);
    EXPECT_FALSE(tank(2)->alive());

    blast(1);
    frames(150);
    takeLog();
    blast(1);
    frames(5);
    EXPECT_TRUE(gm()->isGameOver);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "FALSE");
    EXPECT_EQ(countOf(takeLog(), "GAME OVER!"), 1);
}

TEST_F(TwoPlayersTest, TheBaseFallingLosesTheStageWithBothPlayersIn) {
    enter(stage());
    FindObjectOfType<MainHouse>()->gameObject()->SendMessage("Explore");
    frames(5);
    EXPECT_TRUE(gm()->isGameOver);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "FALSE");
    EXPECT_GT(gm()->playerLive, 0);
    EXPECT_GT(gm()->player2Live, 0);
}

// The kill goes to the player whose shell made it; the win opens the next stage and is recorded
// under the mode's own keys, and the one-player keys are left as they were.
TEST_F(TwoPlayersTest, AWinIsRecordedApartFromTheOnePlayerGame) {
    PlayerPrefs::SetInt(Keys::LevelPicked, 4);
    PlayerPrefs::SetInt(Keys::LevelUnlock, 4);
    PlayerPrefs::SetInt(Keys::Score, 777);
    PlayerPrefs::SetInt(Keys::level(4), 900);
    enter(stage(1));
    int waited = 0;
    while (FindObjectsOfType<Bot>().empty() && waited++ < 600) frames(1);
    frames(45);
    auto bots = FindObjectsOfType<Bot>();
    ASSERT_EQ(bots.size(), 1u);
    gm()->scorer = 2;  // as the second player's shell's blast tells it before its hit
    bots[0]->Die();
    frames(3);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "TRUE");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::duoKills(2)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::duoKills(1)), 0);
    int points = PlayerPrefs::GetInt(Keys::DuoScore);
    EXPECT_GT(points, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::duoScore(1)) + PlayerPrefs::GetInt(Keys::duoScore(2)), points);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::duoLevel(4)), points);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::duoNumOfBot(1)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Score), 777);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::level(4)), 900);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::numOfBot(1)));
}

TEST(CameraPair, KeepsBothTanksInViewUpToTheWholeMap) {
    CameraPair c;
    c.mapHalf = {12, 6};
    c.normalHalfHeight = 3;
    c.margin = 0.5f;
    struct Case {
        Vec2 a, b;
        Vec2 centre;
        float half;
    };
    const Case cases[] = {
        {{1, 1}, {2, 1}, {1.5f, 1}, 3},          // close together: the standard view on their middle
        {{-11, -5}, {-10, -5}, {-6, -3}, 3},      // in a corner: the view stays inside the map
        {{-6, 0}, {6, 0}, {0, 0}, 6.5f / 2},      // far apart across: wide enough for both
        {{-12, -6}, {12, 6}, {0, 0}, 6.18f},      // at opposite corners: the whole map at most
    };
    for (const Case& k : cases) {
        auto v = c.viewFor(k.a, k.b, 2);
        EXPECT_NEAR(v.halfHeight, k.half, 1e-3);
        EXPECT_NEAR(v.centre.x, k.centre.x, 1e-3);
        EXPECT_NEAR(v.centre.y, k.centre.y, 1e-3);
    }
}

// The partner holds its fire while the other player's tank is the first thing its shell would meet.
TEST(ComputerPartner, HoldsFireWhileThePersonsTankIsFirstInItsLine) {
    struct Case {
        const char* lane;  // the two rows the shell flies between
        Vec2 partner;
        bool seen;
        bool held;
    };
    const Case cases[] = {
        {"..........", {6, 2}, true, true},    // ahead in its row
        {"..........", {6, 3}, true, true},    // a tile off the line: a tank's width still meets it
        {"..........", {6, 4}, true, false},   // two tiles off: clear
        {"..B.......", {6, 2}, true, false},   // a brick takes the shell first
        {"..........", {0, 2}, true, false},   // behind
        {"..........", {6, 2}, false, false},  // not drawn (between lives, or out)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lane) + " partner " + std::to_string(c.partner.x) + "," + std::to_string(c.partner.y));
        autoplay::View v;
        v.width = 10;
        v.height = 6;
        v.cells.assign(60, '.');
        for (int row : {1, 2})
            for (int col = 0; col < 10; ++col) v.cells[static_cast<std::size_t>(row * 10 + col)] = c.lane[col];
        v.me = {1, 2};
        v.front = {1, 0};
        v.partnerSeen = c.seen;
        v.partner = c.partner;
        EXPECT_EQ(Autoplay::partnerInLine(v), c.held);
    }
}

// Both players' controls and rows stand on the screen, each clear of the others, on phones and on
// 4:3 and 16:10 screens (the first player's fire button leaves the one-player corner for its place
// above the joystick, and the key hint makes room for it).
TEST_F(TwoPlayersTest, BothPlayersControlsAndRowsStandOnTheScreenClearOfEachOther) {
    for (Vec2 size : {Vec2{1280, 720}, Vec2{2400, 1080}, Vec2{1024, 768}, Vec2{800, 600}, Vec2{1280, 800}}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        ScreenSize screen(size);
        PlayerPrefs::SetInt("key hint battles", 0);
        loadBattle(stage());
        frames(2);
        std::vector<std::pair<std::string, Rect>> placed;
        for (const char* name : {"Joystick", "FireButton", "Joystick 2", "FireButton 2", "PauseButton", "KeyHint", "LivesIcon",
                                 "Lives 2Icon", "Level 1", "Level 2"}) {
            GameObject* o = FindByName(name);
            ASSERT_NE(o, nullptr) << name;
            Rect r = screenRect(*o->uiRect());
            EXPECT_TRUE(r.inside(size)) << name << " is on the screen";
            for (const auto& [other, at] : placed) EXPECT_FALSE(r.overlaps(at)) << name << " is clear of " << other;
            placed.emplace_back(name, r);
        }
    }
}
