// The player's tank in a real battle scene: grid steps, turns in place, the fire clock, tank
// levels, shield, death and respawn, its shells and their blasts, and the fit of the tank in a
// corridor one tank wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "player/control_fingers.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "player/bullet.h"
#include "player/player.h"
#include "player/player_templates.h"
#include "stage/game_manager.h"
#include "sound/sound_manager.h"
#include "terrain/main_house.h"
#include "terrain/tiles.h"
#include "test_support.h"

namespace {
constexpr float kTile = StageData::kTileSize;
constexpr float kEps = 2e-4f;

// A field with no enemy tank ever entering (the cap is 0) but one still to destroy, so that the
// stage does not count as won.
StageData quietStage(std::vector<std::string> rows, Vec2 playerSpawn, Vec2 base = {2, 2}) {
    StageData s = makeTestStage(std::move(rows), playerSpawn, base, {Vec2{2, 2}, Vec2{4, 2}, Vec2{6, 2}, Vec2{8, 2}, Vec2{10, 2}});
    s.numOfBot = {1, 0, 0, 0};
    s.randomBot = {1};
    s.maximumOfBotInMap = 0;
    return s;
}

int countNamed(const std::string& name) {
    int n = 0;
    for (GameObject* o : allObjects())
        if (o->name == name && o->activeInHierarchy()) ++n;
    return n;
}

// The map's own tiles of a kind ("Brick", "Rock"), not the pieces of the base's wall.
std::vector<Vec2> tilesOf(const std::string& name) {
    std::vector<Vec2> out;
    for (GameObject* o : allObjects())
        if (o->name == name && o->activeInHierarchy() && !o->isPendingDestroy()) out.push_back(o->transform().position().xy());
    return out;
}

bool hasTileAt(const std::vector<Vec2>& tiles, Vec2 at) {
    return std::any_of(tiles.begin(), tiles.end(), [&](Vec2 t) { return std::fabs(t.x - at.x) < 1e-3f && std::fabs(t.y - at.y) < 1e-3f; });
}

class PlayerTest : public EngineTest {
protected:
    Player* player = nullptr;
    GameManager* gm = nullptr;
    SoundManager* sounds = nullptr;
    StageData stage;

    // Loads the stage; `configure` may change the tank's values before it starts.
    template <class F>
    void load(const StageData& s, F configure) {
        stage = s;
        loadBattle(stage);
        player = FindObjectOfType<Player>();
        gm = FindObjectOfType<GameManager>();
        sounds = FindObjectOfType<SoundManager>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(gm, nullptr);
        configure(*player);
    }
    void load(const StageData& s) {
        load(s, [](Player&) {});
    }
    // Runs frames until the first respawn has brought the tank into play.
    void spawn() {
        for (int i = 0; i < 45 && !(player->started() && player->alive()); ++i) frames(1);
        ASSERT_TRUE(player->alive());
    }
    Vec2 pos() const { return player->transform().position().xy(); }
    int played(const AudioClipRef& clip) const {
        if (!clip || !sounds) return 0;
        auto* src = sounds->gameObject()->GetComponent<AudioSource>();
        if (!src) return 0;
        const auto& list = src->played();
        return static_cast<int>(std::count(list.begin(), list.end(), clip->name));
    }
    // Turns the tank in place and lets the motionless step run out.
    void face(const std::string& dir) {
        if (dir == "UP") player->moveUp(0);
        if (dir == "DOWN") player->moveDown(0);
        if (dir == "LEFT") player->moveLeft(0);
        if (dir == "RIGHT") player->moveRight(0);
        while (!player->finishMoveNow()) frames(1);
    }
};

TEST_F(PlayerTest, StartsInertAtLevelOneAndComesIntoPlayWithAShield) {
    load(quietStage(openField(16, 16), {8, 12}), [](Player& p) { p.tankLevel = 3; });
    frames(1);
    EXPECT_NE(takeLog().find("Player Level: ===================================================1\n"), std::string::npos)
        << "reset runs before the line is written";
    EXPECT_EQ(player->tankLevel, 1);
    EXPECT_FALSE(player->alive());
    EXPECT_FALSE(player->gameObject()->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_FALSE(player->gameObject()->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(countNamed("SpawnEffect"), 1);
    spawn();
    EXPECT_TRUE(player->gameObject()->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(player->gameObject()->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_TRUE(player->isShieldOn);
    EXPECT_NEAR(player->shieldTimeLeft(), 3.0f, 0.05f);
    EXPECT_EQ(countNamed("Shield"), 1);
    Vec2 want = stage.cornerToWorld({8, 12});
    EXPECT_NEAR(pos().x, want.x, kEps);
    EXPECT_NEAR(pos().y, want.y, kEps);
    frames(95);
    EXPECT_FALSE(player->isShieldOn) << "the shield lasts timeLiveShield seconds";
    EXPECT_EQ(countNamed("Shield"), 0) << "the shield object goes by itself";
}

TEST_F(PlayerTest, AShortPressTurnsInPlaceAndTakesOneStepsTime) {
    load(quietStage(openField(16, 16), {8, 8}));
    spawn();
    takeLog();
    Vec2 start = pos();
    player->moveLeft(1.0f / 30);
    EXPECT_EQ(player->direction, "LEFT");
    EXPECT_EQ(player->transform().localEulerAngles(), (Vec3{180, 0, 90}));
    // numOfSteps frames of no motion and the frame that ends the step; nothing else is accepted.
    for (int i = 0; i <= PlayerTuning::kNumOfSteps; ++i) {
        EXPECT_FALSE(player->finishMoveNow());
        player->moveUp(1.0f);
        frames(1);
        EXPECT_EQ(player->direction, "LEFT");
        EXPECT_NEAR(pos().x, start.x, kEps);
        EXPECT_NEAR(pos().y, start.y, kEps);
    }
    EXPECT_TRUE(player->finishMoveNow());
    EXPECT_EQ(takeLog().find("Direction ="), std::string::npos) << "a turn in place logs no direction";
    player->moveUp(1.0f);
    EXPECT_EQ(player->direction, "UP");
    EXPECT_EQ(player->transform().localEulerAngles(), (Vec3{0, 0, 0}));
}

TEST_F(PlayerTest, AHeldDirectionStepsOneDistanceStepAfterAnother) {
    load(quietStage(openField(16, 16), {4, 8}));
    spawn();
    takeLog();
    Vec2 start = pos();
    Animator* anim = player->gameObject()->GetComponent<Animator>();
    const int period = PlayerTuning::kNumOfSteps + 1;
    for (int step = 1; step <= 3; ++step) {
        for (int f = 0; f < period; ++f) {
            player->moveRight(1.0f);
            EXPECT_TRUE(anim->GetBool("isMoving"));
            frames(1);
        }
        // The frame that ended the step showed the tank standing, for one frame.
        EXPECT_FALSE(anim->GetBool("isMoving"));
        EXPECT_NEAR(pos().x, start.x + step * PlayerTuning::kDistanceStep, kEps);
        EXPECT_NEAR(pos().y, start.y, kEps);
    }
    EXPECT_EQ(countOf(takeLog(), "Direction = RIGHT!"), 3);
    EXPECT_EQ(player->transform().localEulerAngles(), (Vec3{0, 0, -90}));
}

TEST_F(PlayerTest, AMoveDuringAStepNeitherTurnsNorMoves) {
    load(quietStage(openField(16, 16), {8, 8}));
    spawn();
    Vec2 start = pos();
    player->moveRight(1.0f);
    frames(2);
    player->moveUp(1.0f);
    player->moveLeft(1.0f);
    EXPECT_EQ(player->direction, "RIGHT");
    EXPECT_EQ(player->transform().localEulerAngles(), (Vec3{0, 0, -90}));
    while (!player->finishMoveNow()) frames(1);
    EXPECT_NEAR(pos().x, start.x + PlayerTuning::kDistanceStep, kEps);
    EXPECT_NEAR(pos().y, start.y, kEps);
}

TEST_F(PlayerTest, WithIsCollisionTheTankOnlyEverTurns) {
    load(quietStage(openField(16, 16), {8, 8}), [](Player& p) { p.isCollision = true; });
    spawn();
    takeLog();
    Vec2 start = pos();
    const char* seen[] = {"RIGHT", "UP", "LEFT", "DOWN"};
    for (const char* d : seen) {
        for (int f = 0; f < 2 * (PlayerTuning::kNumOfSteps + 1); ++f) {
            std::string s = d;
            if (s == "RIGHT") player->moveRight(1.0f);
            if (s == "UP") player->moveUp(1.0f);
            if (s == "LEFT") player->moveLeft(1.0f);
            if (s == "DOWN") player->moveDown(1.0f);
            frames(1);
        }
        EXPECT_EQ(player->direction, d);
    }
    EXPECT_NEAR(pos().x, start.x, kEps);
    EXPECT_NEAR(pos().y, start.y, kEps);
    EXPECT_EQ(takeLog().find("Direction ="), std::string::npos);
}

TEST_F(PlayerTest, FireClockFiresAtOnceAfterAnIdleSpellThenEveryDelayRoundedUpToFrames) {
    // 0.55 s is 16.5 frames: shells follow each other every 17 frames.
    // A field wide enough that the shells fly on rather than burst at the map's edge.
    load(quietStage(openField(100, 100), {50, 50}), [](Player& p) { p.fireTimeDelay = 0.55f; });
    spawn();
    frames(20);
    int before = played(sounds->shootSound);
    std::vector<int> shotFrames;
    player->isFire = true;
    for (int f = 1; f <= 60; ++f) {
        int n = played(sounds->shootSound);
        frames(1);
        if (played(sounds->shootSound) > n) shotFrames.push_back(f);
    }
    ASSERT_EQ(shotFrames.size(), 4u);
    EXPECT_EQ(shotFrames[0], 1) << "the counter had reached the delay: the first frame with the flag fires";
    for (std::size_t i = 1; i < shotFrames.size(); ++i) EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 17);
    EXPECT_EQ(played(sounds->shootSound) - before, 4);
    EXPECT_GE(countNamed("PlayerShell"), 3);

    // Releasing and pressing again does not fire sooner than the clock allows.
    player->isFire = false;
    frames(5);
    player->isFire = true;
    int f = 65;  // frames run since the flag was first set
    int n = played(sounds->shootSound);
    while (played(sounds->shootSound) == n && f < 200) {
        frames(1);
        ++f;
    }
    EXPECT_EQ(f, shotFrames.back() + 17);
}

// The upgrade ends the step early, off the tile grid; the next step along that axis, either way,
// ends on the grid again (a shorter step), and every step after it is whole. A step along the other
// axis in between is whole and leaves the mend to the later one.
TEST_F(PlayerTest, AnUpgradeInTheMiddleOfAStepEndsItEarlyAndTheNextStepAlongThatAxisEndsOnTheGrid) {
    const float inc = PlayerTuning::kDistanceStep / PlayerTuning::kNumOfSteps;
    const float step = PlayerTuning::kDistanceStep;
    const int fast = PlayerTuning::kNumOfSteps - Player::kStepsDropAtLevel2;
    struct Case {
        int doneBeforeUpgrade;
        // Rock right against the tank: the step stops after the collider's spare 0.01, that close to
        // the grid, and so the step back is whole.
        bool wall;
        bool across;  // one step up first
        bool back;    // then the mending step goes left
        float covered, mendLength;
    };
    // After 2 increments, 2 more (of the old size) end it; after 5, the next frame ends it.
    const float two = fast * inc, five = 5 * inc;
    const Case cases[] = {{2, false, false, false, two, step - two}, {5, false, false, false, five, step - five},
                          {2, false, false, true, two, two},         {2, false, true, false, two, step - two},
                          {5, false, true, true, five, five},        {2, true, false, true, 0.01f, step}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.doneBeforeUpgrade << (c.wall ? " wall" : "") << (c.across ? " across" : "")
                                        << (c.back ? " back" : ""));
        std::vector<std::string> rows = openField(16, 16);
        if (c.wall)
            for (int r = 5; r < 11; ++r) rows[r][5] = 'R';
        load(quietStage(rows, {4, 8}));
        spawn();
        Vec2 start = pos();
        player->moveRight(1.0f);
        frames(c.doneBeforeUpgrade);
        player->UpgadeTankLevel();
        while (!player->finishMoveNow()) frames(1);
        // Against the rock, the solver's rest overlap (under 0.001) comes on top.
        const float near = c.wall ? 1e-3f : kEps;
        EXPECT_NEAR(pos().x - start.x, c.covered, near);
        auto stepOnce = [&](void (Player::*move)(float)) {
            Vec2 from = pos();
            (player->*move)(1.0f);
            int framesTaken = 0;
            while (!player->finishMoveNow()) {
                frames(1);
                ++framesTaken;
            }
            EXPECT_EQ(framesTaken, fast + 1);
            return pos() - from;
        };
        if (c.across) {
            Vec2 d = stepOnce(&Player::moveUp);
            EXPECT_NEAR(d.y, step, kEps);
            EXPECT_NEAR(d.x, 0, kEps);
        }
        void (Player::*mend)(float) = c.back ? &Player::moveLeft : &Player::moveRight;
        Vec2 d = stepOnce(mend);
        EXPECT_NEAR(std::fabs(d.x), c.mendLength, kEps) << "ends on the grid";
        float offGrid = std::fmod(std::fabs(pos().x - start.x) + step / 2, step) - step / 2;
        EXPECT_NEAR(offGrid, c.wall ? -0.01f : 0.0f, near);
        // Whole steps from then on.
        EXPECT_NEAR(std::fabs(stepOnce(mend).x), step, kEps);
        EXPECT_NEAR(std::fabs(stepOnce(c.wall ? &Player::moveLeft : &Player::moveRight).x), step, kEps);
    }
}

TEST_F(PlayerTest, TankLevelsLowerTheFireDelayAndTheStepCountAsTheTableSays) {
    load(quietStage(openField(16, 16), {8, 8}));
    spawn();
    // The tank's template values: a 0.6 s fire delay and 6 frames a step at level 1.
    struct Row { int level; float delay; int steps; };
    const Row rows[] = {{1, 0.60f, 6}, {2, 0.45f, 4}, {3, 0.30f, 4}, {4, 0.15f, 4}, {5, 0.15f, 4}, {6, 0.15f, 4}};
    Animator* anim = player->gameObject()->GetComponent<Animator>();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        if (r.level > 1) player->UpgadeTankLevel();
        EXPECT_EQ(player->tankLevel, r.level);
        EXPECT_EQ(anim->GetInteger("tankLevel"), r.level);
        EXPECT_NEAR(player->fireDelayInForce(), r.delay, 1e-5f);
        EXPECT_EQ(player->stepsInForce(), r.steps);
        EXPECT_GT(player->fireDelayInForce(), 0.0f);
    }
    frames(3);
    EXPECT_EQ(player->gameObject()->GetComponent<SpriteRenderer>()->sprite.rfind("player_l5_", 0), 0u)
        << "levels past 5 look like level 5";
}

TEST_F(PlayerTest, BlinkingAfterAnUpgradeEndsByItselfWithTheTankShown) {
    load(quietStage(openField(16, 16), {8, 8}));
    spawn();
    auto* r = player->gameObject()->GetComponent<SpriteRenderer>();
    player->UpgadeTankLevel();
    int changes = 0;
    bool last = r->enabled();
    for (int f = 0; f < 60; ++f) {
        frames(1);
        if (r->enabled() != last) ++changes;
        last = r->enabled();
    }
    // About six calls, the first showing the tank, every second one hiding it.
    EXPECT_GE(changes, 4);
    EXPECT_TRUE(r->enabled());
}

TEST_F(PlayerTest, AHitWhileTheShieldIsOnChangesNothing) {
    load(quietStage(openField(16, 16), {8, 8}));
    spawn();
    ASSERT_TRUE(player->isShieldOn);
    int dead = played(sounds->deadSound);
    player->gameObject()->SendMessage("GetShooted");
    frames(1);
    EXPECT_TRUE(player->alive());
    EXPECT_EQ(gm->playerLive, 3);
    EXPECT_EQ(countNamed("TankExplosion"), 0);
    EXPECT_EQ(played(sounds->deadSound), dead);
}

TEST_F(PlayerTest, DeathAtLevelFourComesBackAtLevelOneAtTheSpawnPointWithAShield) {
    load(quietStage(openField(16, 16), {8, 12}));
    spawn();
    for (int i = 0; i < 3; ++i) player->UpgadeTankLevel();
    ASSERT_EQ(player->tankLevel, 4);
    for (int f = 0; f < 20; ++f) {
        player->moveUp(1.0f);
        frames(1);
    }
    player->isShieldOn = false;
    Vec2 spawnAt = stage.cornerToWorld({8, 12});
    ASSERT_GT(pos().y, spawnAt.y + 0.4f);
    int dead = played(sounds->deadSound);
    player->gameObject()->SendMessage("GetShooted");
    // A second blast in the same step costs no second life.
    player->gameObject()->SendMessage("GetShooted");
    EXPECT_FALSE(player->alive());
    EXPECT_EQ(gm->playerLive, 2);
    EXPECT_EQ(played(sounds->deadSound), dead + 1);
    EXPECT_NEAR(pos().x, spawnAt.x, kEps);
    EXPECT_NEAR(pos().y, spawnAt.y, kEps);
    EXPECT_EQ(player->tankLevel, 1);
    EXPECT_NEAR(player->fireDelayInForce(), PlayerTuning::kFireTimeDelay, 1e-6f);
    EXPECT_EQ(player->stepsInForce(), PlayerTuning::kNumOfSteps);
    EXPECT_EQ(player->direction, "UP");
    EXPECT_FALSE(player->isShieldOn);
    frames(1);
    EXPECT_EQ(countNamed("TankExplosion"), 1);
    EXPECT_FALSE(player->gameObject()->GetComponent<SpriteRenderer>()->enabled());
    spawn();
    EXPECT_TRUE(player->isShieldOn);
    EXPECT_NEAR(player->shieldTimeLeft(), player->timeLiveShield, 0.05f);
    EXPECT_NEAR(pos().x, spawnAt.x, kEps);
    EXPECT_NEAR(pos().y, spawnAt.y, kEps);
}

TEST_F(PlayerTest, LosingTheLastLifeLosesTheStageAndTheTankStaysOut) {
    load(quietStage(openField(16, 16), {8, 12}));
    spawn();
    gm->playerLive = 1;
    for (int f = 0; f < 14; ++f) {
        player->moveRight(1.0f);
        frames(1);
    }
    player->isShieldOn = false;
    takeLog();
    player->gameObject()->SendMessage("GetShooted");
    EXPECT_EQ(gm->playerLive, 0);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_NE(takeLog().find("GAME OVER!"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetString("isGameSuccess"), "FALSE");
    Vec2 spawnAt = stage.cornerToWorld({8, 12});
    EXPECT_NEAR(pos().x, spawnAt.x, kEps);
    frames(45);
    EXPECT_FALSE(player->alive());
    EXPECT_FALSE(player->gameObject()->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(countNamed("SpawnEffect"), 0);
}

TEST_F(PlayerTest, ShellsFlyAlongTheHeadingTheTankHasWhenTheyStartAndLastTwoAndAHalfSeconds) {
    const float v = PlayerTuning::kShellSpeed;
    struct Case { const char* facing; const char* turnAfterFiring; Vec2 velocity; };
    const Case cases[] = {
        {"UP", nullptr, {0, v}}, {"DOWN", nullptr, {0, -v}}, {"LEFT", nullptr, {-v, 0}}, {"RIGHT", nullptr, {v, 0}},
        // Turned between the shell's making and its start: the new heading counts.
        {"UP", "LEFT", {-v, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.facing) + (c.turnAfterFiring ? std::string(" then ") + c.turnAfterFiring : ""));
        // Wider than a shell's flight, so that it never reaches the map's edge.
        load(quietStage(openField(110, 110), {55, 55}, {2, 108}));
        spawn();
        face(c.facing);
        player->fire();
        if (c.turnAfterFiring) player->moveLeft(0);
        GameObject* shellObj = FindByName("PlayerShell");
        ASSERT_NE(shellObj, nullptr);
        Vec2 from = shellObj->transform().position().xy();  // where it was made, at the fire point
        frames(1);
        auto* shell = shellObj->GetComponent<Bullet>();
        EXPECT_EQ(shell->flightVelocity(), c.velocity);
        ObjectRef ref(shellObj);
        Vec2 lastSeen = from;
        int framesAlive = 1;
        while (ref && framesAlive < 200) {
            lastSeen = ref->transform().position().xy();
            frames(1);
            ++framesAlive;
        }
        EXPECT_FALSE(ref) << "a shell that meets nothing goes after 2.5 s";
        EXPECT_NEAR(framesAlive / 30.0f, Bullet::kLifeTime, 2.0f / 30);
        EXPECT_NEAR((lastSeen - from).length(), Bullet::kLifeTime * v, 0.25f);
    }
}

// A brick wall two rows deep right above the tank's line of fire.
TEST_F(PlayerTest, OneShellChipsTwoBricksWideAndOneDeepOutOfABrickWall) {
    std::vector<std::string> rows = openField(16, 16);
    for (int r = 4; r <= 5; ++r) rows[r].replace(4, 8, "BBBBBBBB");
    load(quietStage(rows, {8, 12}, {2, 14}));
    spawn();
    auto at = [&](int col, int row) { return stage.tileCenter(col, row); };
    int sound = played(sounds->objectShootedSound);
    player->fire();
    frames(40);
    std::vector<Vec2> bricks = tilesOf("Brick");
    EXPECT_FALSE(hasTileAt(bricks, at(7, 5)));
    EXPECT_FALSE(hasTileAt(bricks, at(8, 5)));
    for (int c = 4; c <= 11; ++c) EXPECT_TRUE(hasTileAt(bricks, at(c, 4))) << "the row behind stands, column " << c;
    EXPECT_TRUE(hasTileAt(bricks, at(6, 5)));
    EXPECT_TRUE(hasTileAt(bricks, at(9, 5)));
    EXPECT_EQ(played(sounds->objectShootedSound) - sound, 2);
    EXPECT_EQ(countNamed("PlayerBlast"), 0) << "the blast goes 0.1 s after its first contact";
    player->fire();
    frames(40);
    bricks = tilesOf("Brick");
    EXPECT_FALSE(hasTileAt(bricks, at(7, 4)));
    EXPECT_FALSE(hasTileAt(bricks, at(8, 4)));
    EXPECT_EQ(bricks.size(), 12u);
}

TEST_F(PlayerTest, RockBreaksOnlyFromTankLevelFour) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        std::vector<std::string> rows = openField(16, 16);
        rows[5].replace(4, 8, "RRRRRRRR");
        load(quietStage(rows, {8, 12}, {2, 14}));
        spawn();
        for (int l = 1; l < level; ++l) player->UpgadeTankLevel();
        int sound = played(sounds->objectShootedSound);
        player->fire();
        frames(40);
        std::size_t rock = tilesOf("Rock").size();
        if (level < 4) {
            EXPECT_EQ(rock, 8u);
            EXPECT_EQ(played(sounds->objectShootedSound), sound) << "silent on rock below level 4";
        } else {
            EXPECT_EQ(rock, 6u);
            EXPECT_EQ(played(sounds->objectShootedSound) - sound, 2);
        }
        EXPECT_EQ(countNamed("PlayerShell"), 0) << "the shell stopped at the rock";
    }
}

// With a second tank in the scene, a shell and its blast follow the tank that fired, not the
// first tank of the scene: its heading, and its level against rock.
TEST_F(PlayerTest, AShellAndItsBlastBelongToTheTankThatFired) {
    std::vector<std::string> rows = openField(16, 16);
    rows[5].replace(4, 8, "RRRRRRRR");
    load(quietStage(rows, {8, 12}, {2, 14}));
    spawn();
    face("LEFT");
    const Vec3 spawnedAt = player->transform().position();
    player->transform().setPosition(spawnedAt - Vec3{4 * kTile, 0, 0});
    GameObject* other = CreateObject("Player");
    other->transform().setPosition(spawnedAt);
    buildPlayerTank(*other);
    Engine::get().Awaken(other);
    auto* second = other->GetComponent<Player>();
    frames(1);
    second->Respawn();  // the stage controller brings only the scene's own tank into play
    for (int i = 0; i < 45 && !second->alive(); ++i) frames(1);
    ASSERT_TRUE(second->alive());
    for (int l = 1; l < 4; ++l) second->UpgadeTankLevel();
    second->moveUp(0);
    while (!second->finishMoveNow()) frames(1);
    ASSERT_EQ(player->direction, "LEFT");

    second->fire();
    GameObject* shellObj = FindByName("PlayerShell");
    ASSERT_NE(shellObj, nullptr);
    frames(1);
    EXPECT_EQ(shellObj->GetComponent<Bullet>()->flightVelocity(), (Vec2{0, PlayerTuning::kShellSpeed}));
    frames(40);
    EXPECT_EQ(tilesOf("Rock").size(), 6u) << "the level-four tank's blast breaks rock";
}

TEST_F(PlayerTest, BlastsActOnTheBaseIgnoreThePlayerAndWaitWhenTheyTouchNothing) {
    load(quietStage(openField(16, 16), {8, 12}, {3, 3}));
    spawn();
    auto* base = FindObjectOfType<MainHouse>();
    ASSERT_NE(base, nullptr);
    // On the player's own tank: nothing happens to it, and the blast goes 0.1 s later.
    ObjectRef onTank = Instantiate(playerBlastTemplate(), player->transform().position());
    // In open ground: no time limit.
    ObjectRef inTheOpen = Instantiate(playerBlastTemplate(), {stage.cornerToWorld({12, 6}).x, stage.cornerToWorld({12, 6}).y, 0});
    frames(10);
    EXPECT_FALSE(onTank);
    EXPECT_TRUE(player->alive());
    EXPECT_EQ(gm->playerLive, 3);
    frames(60);
    EXPECT_TRUE(inTheOpen);
    // On the base: "Explore" reaches it, as from an enemy's blast.
    Instantiate(playerBlastTemplate(), base->transform().position());
    frames(5);
    EXPECT_TRUE(base->exploded());
}

// A corridor one tank wide in a wall: the tank is pressed against the wall, driven along it, and
// steered into the corridor by sliding the finger, as a player would.
TEST_F(PlayerTest, AfterPressingAgainstAWallAndDrivingAlongItTheTankEntersACorridorOneTankWide) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vec2 spawn;
        const char* press;   // into the wall
        const char* along;   // along it
        const char* into;    // into the corridor
        Vec2 mouth;          // tile corner at the middle of the corridor's mouth
    };
    std::vector<std::string> up = openField(14, 14);
    for (int r = 0; r <= 3; ++r) up[r] = "RRRRRRR..RRRRR";
    std::vector<std::string> left = openField(14, 14);
    for (int r = 0; r < 14; ++r) left[r].replace(0, 4, r == 4 || r == 5 ? "...." : "RRRR");
    const Case cases[] = {
        {"up into a corridor in the wall above", up, {3, 9}, "UP", "RIGHT", "UP", {8, 4}},
        {"left into a corridor in the wall on the left", left, {7, 11}, "LEFT", "UP", "LEFT", {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(quietStage(c.rows, c.spawn, {12, 12}));
        spawn();
        Vec2 mouth = stage.cornerToWorld(c.mouth);
        bool vertical = std::string(c.into) == "UP";
        // Press into the wall for a good while.
        ASSERT_TRUE(ControlFingers::joystick(c.press));
        frames(60);
        // The wall stops the tank at its face: each frame's increment goes in and the next physics
        // step pushes it back out, so the tank is never deeper in than one increment.
        float front = vertical ? pos().y + PlayerTuning::kTankCollider.y / 2 - mouth.y
                               : mouth.x - (pos().x - PlayerTuning::kTankCollider.x / 2);
        EXPECT_LE(front, PlayerTuning::kDistanceStep / PlayerTuning::kNumOfSteps + 0.003f);
        EXPECT_GE(front, -0.011f);
        // Along the wall, then slide to the corridor's side once the last step there has begun.
        ASSERT_TRUE(ControlFingers::joystick(c.along));
        bool slid = false;
        for (int f = 0; f < 120 && !slid; ++f) {
            frames(1);
            float across = vertical ? pos().x : pos().y;
            float target = vertical ? mouth.x : mouth.y;
            if (std::fabs(across - target) < PlayerTuning::kDistanceStep - 0.01f) {
                ASSERT_TRUE(ControlFingers::joystick(c.into));
                slid = true;
            }
        }
        ASSERT_TRUE(slid) << "the tank never drove along the wall to the corridor";
        frames(60);
        ControlFingers::joystick("release");
        frames(10);
        float inside = vertical ? pos().y - mouth.y : mouth.x - pos().x;
        EXPECT_GT(inside, 3 * kTile) << "the tank went into the corridor";
        EXPECT_NEAR(vertical ? pos().x : pos().y, vertical ? mouth.x : mouth.y, 0.012f);
    }
}
}  // namespace
