// The stage controller: start-up, the wave routine's bands, the end of a stage with its keys in
// order, unlocking, repeated endings, the switch to the results, pause, points; the result tunes
// and the tile kinds.
#include <cmath>

#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "flow/progress_keys.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "enemy/bot.h"
#include "stage/game_manager.h"
#include "sound/sound_manager.h"
#include "terrain/main_house.h"
#include "terrain/terrain_templates.h"
#include "test_support.h"

namespace {
// Drives the battle's stage controller directly and checks what it leaves behind. Each battle test
// loads a made-up stage with start, which puts the controller it finds in gm, so start has to come
// before any use of gm. The tests then step frames, set counters such as totalBots or playerLive
// by hand, call the end-of-stage methods, and read the stored keys, the object list, the log or
// the scene name. A test that needs a second fresh battle calls TearDown and SetUp itself in
// between. Frames are a thirtieth of a second, which the time checks count on.
class StageController : public EngineTest {
protected:
    // A quiet 26 x 26 field with the given enemy counts; nothing can reach the player or the base.
    void start(int level, std::array<int, 4> counts = {0, 0, 0, 0}, std::vector<int> types = {}, int lives = 3) {
        // Stored before loadBattle, so the level is already in place when the battle comes up.
        PlayerPrefs::SetInt(Keys::LevelPicked, level);
        StageData s = makeTestStage(openField(26, 26), {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
        s.numOfBot = counts;
        s.randomBot = types;
        s.playerLive = lives;
        s.maximumOfBotInMap = 4;
        loadBattle(s);
        gm = FindObjectOfType<GameManager>();
        // ASSERT needs a function returning void, which is why start hands the controller over
        // through gm instead of returning it.
        ASSERT_NE(gm, nullptr);
    }
    // Called after the test's own set-up writes and after start, so the list holds just what the
    // ending writes. Keys are kept in the order they arrive, repeats included.
    void watchWrites() {
        writes.clear();
        Store::setWriteObserver([this](const std::string& k) { writes.push_back(k); });
    }
    // The observer captures this fixture, so it is removed before the fixture goes away, and
    // before the engine's own clean-up so that no write made there reaches the list.
    void TearDown() override {
        Store::setWriteObserver(nullptr);
        EngineTest::TearDown();
    }
    // An object marked for destruction can still be in the list until it is really removed; it is
    // not counted here. Copies are found by the name of the template they were made from.
    int countNamed(const std::string& name) {
        int n = 0;
        for (GameObject* o : allObjects()) n += o->name == name && !o->isPendingDestroy();
        return n;
    }
    GameManager* gm = nullptr;
    std::vector<std::string> writes;
};

// The full list for a won stage that opens the next one. Tests compare it exactly, so a changed
// order, a missing key or an extra write all fail. "level unlock" must stay at index 1, because
// the tests erase that entry when nothing is unlocked.
const std::vector<std::string> kWonKeys = {"isGameSuccess", "level unlock", "num of bot 1", "num of bot 2", "num of bot 3",
                                           "num of bot 4", "score", "player level"};
}  // namespace

TEST_F(StageController, StartCountsTheEnemiesAndOverwritesTheLastResults) {
    // Leftovers of an earlier stage: both must read 0 after start-up, or the results would mix two
    // stages.
    PlayerPrefs::SetInt("score", 4200);
    PlayerPrefs::SetInt("num of bot 2", 7);
    // 3 + 2 + 0 + 1 gives the 6 tanks expected below. Type 3 has no tanks, so it is left out of
    // the type list.
    start(3, {3, 2, 0, 1}, {1, 2, 4});
    frames(1);
    EXPECT_EQ(gm->totalBotsInMap, 6);
    EXPECT_EQ(gm->totalBots, 6);
    ASSERT_NE(gm->Numbot, nullptr);
    EXPECT_EQ(gm->Numbot->text, "6");
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("num of bot 2"), 0);
    // One kill has to lower the count and rewrite the label at once, with no frame in between: 6
    // becomes 5.
    gm->botKilled();
    EXPECT_EQ(gm->Numbot->text, "5");
    // The item object waits far outside the map.
    ASSERT_NE(gm->itiem_, nullptr);
    EXPECT_EQ(gm->itiem_->transform().position(), (Vec3{-1000, -1000, 0}));
}

TEST_F(StageController, TheWaveRoutineStartsWithTheDelaysAndCapOfTheStageBand) {
    struct Case { int level; float min, max; int cap; };
    // The bands are stages 0 to 19, 20 to 39 and 40 to 85. Each is tested at its first and last
    // stage, so a boundary moved by one shows up. Min and max are the delays in seconds, cap the
    // value numberBotAll takes.
    const Case cases[] = {{0, 0.5f, 2.5f, 10}, {19, 0.5f, 2.5f, 10}, {20, 0.3f, 2.0f, 15}, {39, 0.3f, 2.0f, 15},
                          {40, 0.2f, 1.7f, 20}, {85, 0.2f, 1.7f, 20}};
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("stage " + std::to_string(c.level) + " seed " + std::to_string(seed));
            // The framework has already run SetUp once for this test, so every pass first takes
            // that engine down. The last pass leaves one standing for the framework's closing
            // TearDown.
            TearDown();
            SetUp();
            // Seeded before the battle starts, so the random delay is the same on each run of the
            // test.
            Random::seed(seed);
            start(c.level);
            // The first attempt sets the band's cap: its game time lies within the band's delays.
            double firstAttempt = -1;
            // 120 frames are 4 seconds, longer than the longest delay of 2.5, so running out means
            // that no attempt came.
            for (int f = 0; f < 120 && firstAttempt < 0; ++f) {
                frames(1);
                // numberBotAll stays 0 until the first attempt, so its change marks the moment.
                // The stage has no tanks at all; the cap is set nonetheless.
                if (gm->numberBotAll != 0) firstAttempt = Time::time();
            }
            ASSERT_GE(firstAttempt, 0);
            EXPECT_EQ(gm->numberBotAll, c.cap);
            // The attempt is noticed only at the end of a frame, hence one frame of leeway on
            // either side: for 0.5 to 2.5 seconds, roughly 0.467 to 2.533 is accepted.
            EXPECT_GE(firstAttempt, c.min - 1.0 / 30);
            EXPECT_LE(firstAttempt, c.max + 1.0 / 30);
        }
    }
    TearDown();
    SetUp();
    start(86);
    // 150 frames are 5 seconds, twice the longest first delay of any band.
    frames(150);
    EXPECT_EQ(gm->numberBotAll, 0) << "above the last stage no wave routine runs";
}

TEST_F(StageController, AWonStageWritesItsKeysInOrderAndUnlocksOnlyFromTheFurthestStage) {
    struct Case { int picked, unlock, unlockAfter; };
    // Picking stage 7 with 7 as the furthest open stage opens 8. Replaying 5 with 8 open leaves 8
    // alone.
    for (const Case& c : {Case{7, 7, 8}, Case{5, 8, 8}}) {
        TearDown();
        SetUp();
        PlayerPrefs::SetInt(Keys::LevelUnlock, c.unlock);
        start(c.picked, {1, 0, 0, 0}, {1});
        frames(2);
        // Kills, points and the empty field are set by hand, so the stored values can be told from
        // start-up's zeros without a fight.
        gm->numOfBot_1_killed = 1;
        gm->playerPoint = 300;
        gm->totalBots = 0;
        watchWrites();
        gm->checkGameOver();
        std::vector<std::string> want = kWonKeys;
        // True when the unlock value is not expected to change. For 7 to 8, 7 equals 8 - 1 and the
        // key stays in the list; for 8 to 8, 8 differs from 7 and it is erased, since not even the
        // same value may be written again.
        if (c.unlock != c.unlockAfter - 1) want.erase(want.begin() + 1);
        EXPECT_EQ(writes, want);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), c.unlockAfter);
        EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "TRUE");
        EXPECT_EQ(PlayerPrefs::GetInt("num of bot 1"), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("score"), 300);
        EXPECT_EQ(PlayerPrefs::GetInt("player level"), 1);
        // The log line is the same for a won stage as for a lost one.
        EXPECT_NE(takeLog().find("GAME OVER!"), std::string::npos);
    }
}

TEST_F(StageController, ALostStageWritesTheSameKeysWithoutUnlockingAndShowsOneLabelAtTheBase) {
    PlayerPrefs::SetInt(Keys::LevelUnlock, 4);
    // The picked stage is also the furthest open one, so a win here would unlock stage 5; a loss
    // must leave 4.
    start(4, {2, 0, 0, 0}, {1});
    frames(2);
    watchWrites();
    gm->MissionFail();
    std::vector<std::string> want = kWonKeys;
    want.erase(want.begin() + 1);
    EXPECT_EQ(writes, want);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "FALSE");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), 4);
    EXPECT_EQ(countNamed(gm->gameOverLable->name), 1);
}

TEST_F(StageController, EndingsRepeatUntilTheResultsLoadAndTheLastWritesStand) {
    // Stage 6 of one tank with the stages up to 6 open, begun afresh.
    auto stageSix = [this] {
        // Set before start, with the picked stage equal to the furthest open one, so that a
        // success moves it from 6 to 7.
        PlayerPrefs::SetInt(Keys::LevelUnlock, 6);
        start(6, {1, 0, 0, 0}, {1});
        frames(2);
    };
    // The last life lost after the last tank: success runs first, then failure.
    stageSix();
    gm->totalBots = 0;
    gm->playerLive = 0;
    // Both end conditions hold in this one call. Success writes TRUE and unlocks stage 7, then
    // failure overwrites the outcome with FALSE, but nothing takes the unlock back.
    gm->checkGameOver();
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "FALSE");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), 7);

    // The base destroyed, then the last tank a second later: a won stage.
    TearDown();
    SetUp();
    stageSix();
    FindObjectOfType<MainHouse>()->Explore();
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "FALSE");
    // One second, short of the two after which the results load, so the battle and gm are still
    // there for the second ending.
    frames(30);
    gm->totalBots = 0;
    gm->checkGameOver();
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "TRUE");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), 7);

    // With no lives left every later end test loses again: one more label each time.
    TearDown();
    SetUp();
    start(6, {5, 0, 0, 0}, {1});
    frames(2);
    gm->playerLive = 0;
    gm->checkGameOver();
    // Three tanks remain, so success cannot run; the second label comes from the loss alone.
    gm->totalBots = 3;
    gm->checkGameOver();
    EXPECT_EQ(countNamed(gm->gameOverLable->name), 2);
}

TEST_F(StageController, TheResultsLoadTwoSecondsOfGameTimeAfterTheEndAndAPauseHoldsThemBack) {
    start(2, {1, 0, 0, 0}, {1});
    frames(2);
    gm->MissionFail();
    // 59 frames are about 1.97 seconds, just short of the two; the 2 frames that follow bring it
    // to about 2.03.
    frames(59);
    EXPECT_NE(Engine::get().sceneName(), Scenes::GameOver);
    frames(2);
    EXPECT_EQ(Engine::get().sceneName(), Scenes::GameOver);

    TearDown();
    SetUp();
    start(2, {1, 0, 0, 0}, {1});
    frames(2);
    gm->MissionFail();
    // The first second of the wait passes before the pause.
    frames(30);
    gm->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(countNamed(gm->gamePauseLable->name), 1);
    // With a time scale of 0 these frames add no game time, so the wait for the results stands
    // still.
    frames(300);  // ten seconds paused
    EXPECT_NE(Engine::get().sceneName(), Scenes::GameOver);
    gm->UnPauseGame();
    // This frame lets the pause label go, and it counts towards the wait: 30 + 1 + 28 makes 59
    // unpaused frames, still too few, and 3 more make 62.
    frames(1);
    EXPECT_EQ(countNamed(gm->gamePauseLable->name), 0);
    frames(28);
    EXPECT_NE(Engine::get().sceneName(), Scenes::GameOver);
    frames(3);
    EXPECT_EQ(Engine::get().sceneName(), Scenes::GameOver);
}

TEST_F(StageController, PointsAddUpAndAPopupShowsThemOnTheScreenLayer) {
    start(1);
    frames(2);
    gm->AddPoint(500, {0.48f, -0.24f});
    EXPECT_EQ(gm->playerPoint, 500);
    GameObject* popup = nullptr;
    // The popup is a copy of gm->point and bears its name, so it is found by that name.
    for (GameObject* o : allObjects())
        if (o->name == gm->point->name) popup = o;
    ASSERT_NE(popup, nullptr);
    auto* text = popup->GetComponentInChildren<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "500");
    // The popup sits on a screen layer, so its position is in pixels: the world point has to go
    // through the camera before the two can be compared.
    Vec2 want = Camera::main()->WorldToScreenPoint({0.48f, -0.24f, 0});
    EXPECT_NEAR(popup->transform().position().x, want.x, 0.5f);
    EXPECT_NEAR(popup->transform().position().y, want.y, 0.5f);
    ASSERT_NE(popup->transform().parent(), nullptr);
    EXPECT_NE(popup->transform().parent()->gameObject()->uiRect(), nullptr) << "hung under the controls' screen layer";
}

TEST_F(StageController, EachEnemyTypeHasItsOwnCountsAndAnyOtherNumberHasNone) {
    start(1, {3, 2, 0, 1}, {1, 2, 4});
    for (int type = 1; type <= 4; ++type) {
        ASSERT_NE(gm->numOfBot(type), nullptr) << type;
        ASSERT_NE(gm->killed(type), nullptr) << type;
    }
    // Addresses are compared, not values: the lookup must give the controller's own counter, so
    // that a change through the pointer reaches it.
    EXPECT_EQ(gm->numOfBot(1), &gm->numOfBot_1);
    EXPECT_EQ(gm->numOfBot(4), &gm->numOfBot_4);
    EXPECT_EQ(gm->killed(2), &gm->numOfBot_2_killed);
    EXPECT_EQ(gm->killed(4), &gm->numOfBot_4_killed);
    // 0 and 5 lie just outside the valid types; -1 and 40 lie further off on both sides.
    for (int type : {0, 5, -1, 40}) {
        EXPECT_EQ(gm->numOfBot(type), nullptr) << type;
        EXPECT_EQ(gm->killed(type), nullptr) << type;
    }
    // 3 + 2 + 0 + 1: no frame has run yet, so no tank has been sent.
    EXPECT_EQ(gm->botsToSend(), 6);

    // A tank of a type outside 1 ... 4 counts as destroyed and adds to no type's kills.
    GameObject* tank = Instantiate(gm->bot_4, {0.48f, 0.48f, 0}, {});
    Bot* bot = tank->GetComponent<Bot>();
    ASSERT_NE(bot, nullptr);
    bot->botType = 5;
    // The tank is placed by hand rather than sent by the wave routine, so the test adds it to
    // these counters itself before it dies.
    gm->numOfBotInMap += 1;
    gm->number += 1;
    int before = gm->totalBots;
    bot->Die();
    EXPECT_EQ(gm->totalBots, before - 1);
    EXPECT_EQ(gm->numOfBot_1_killed + gm->numOfBot_2_killed + gm->numOfBot_3_killed + gm->numOfBot_4_killed, 0);
}

TEST_F(StageController, TheSoundCueObjectPlaysTheResultTuneByOutcomeAndParity) {
    struct Case { const char* outcome; int level; const char* tune; };
    // Odd levels get the tune ending in 2, even ones the tune ending in 1. An empty outcome means
    // the key was never written, which counts as a loss; level 0 is even, hence gameover1.
    const Case cases[] = {{"TRUE", 7, "win2"}, {"TRUE", 8, "win1"}, {"FALSE", 7, "gameover2"}, {"FALSE", 8, "gameover1"},
                          {"", 0, "gameover1"}, {"", 3, "gameover2"}};
    for (const Case& c : cases) {
        // Without this the outcome of the case before would still be stored when a case leaves it
        // out.
        Store::clearMemory();
        if (*c.outcome) PlayerPrefs::SetString(Keys::IsGameSuccess, c.outcome);
        PlayerPrefs::SetInt(Keys::LevelPicked, c.level);
        GameObject* o = CreateObject("Sounds");
        auto* source = o->AddComponent<AudioSource>();
        auto* sm = o->AddComponent<SoundManager>();
        // The clips have to be in place before Awaken and the first frame, in which the tune is
        // played.
        sm->useStandardClips();
        Engine::get().Awaken(o);
        frames(1);
        ASSERT_EQ(source->played().size(), 1u) << c.tune;
        EXPECT_EQ(source->played()[0], c.tune);
        // The moving sound waits for silence.
        sm->PlayMovingSound();
        // The tune is still playing, so the count stays at 1.
        EXPECT_EQ(source->played().size(), 1u);
        // Removed at once, so the next case does not run beside a second object named Sounds.
        DestroyImmediate(o);
    }
}

TEST_F(StageController, TileKindsStopWhatTheyShouldAndForestIsDrawnOverTanks) {
    struct Case { char kind; const char* tag; bool stopsTanks, stopsShells, blocksSight; int order; };
    const Case cases[] = {{'B', "Brick", true, true, true, DrawOrder::Terrain},
                          {'R', "Rock", true, true, true, DrawOrder::Terrain},
                          {'W', "", true, false, false, DrawOrder::Water},
                          {'F', "", false, false, false, DrawOrder::Forest}};
    // The layers that stand in the way of a line of sight. Water has a collider for tanks but none
    // of these layers, so it can be seen across.
    const std::uint16_t sight = Layer::Wall | Layer::PlayerTank | Layer::EnemyTank | Layer::Base;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind));
        GameObject* t = Instantiate(tileTemplate(c.kind), {0, 0, 0});
        EXPECT_EQ(t->tag, c.tag);
        auto* col = t->GetComponent<BoxCollider2D>();
        // Tells whether a collider really stops something of the given category: it must exist,
        // have a category of its own, include the other in its mask and not be a trigger. The null
        // test comes first because a tile may have no collider.
        auto meets = [&](std::uint16_t category) { return col && (col->category & 0xFFFF) && (col->mask & category) && !col->isTrigger; };
        EXPECT_EQ(meets(Layer::PlayerTank) && meets(Layer::EnemyTank), c.stopsTanks);
        EXPECT_EQ(meets(Layer::PlayerShell) && meets(Layer::EnemyShell), c.stopsShells);
        EXPECT_EQ(col != nullptr && (col->category & sight) != 0, c.blocksSight);
        EXPECT_EQ(t->GetComponent<SpriteRenderer>()->order, c.order);
        DestroyImmediate(t);
    }
    // A higher order is drawn later, so the forest covers the tanks inside it.
    EXPECT_GT(DrawOrder::Forest, DrawOrder::Tank);
    EXPECT_EQ(tileTemplate('x'), nullptr);
}
