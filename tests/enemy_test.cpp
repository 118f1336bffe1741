// The enemy tank: spawn phase, driving and its heading decisions, turning back on meeting another
// enemy tank, the freeze, target search and the three ways of firing, armour, special tanks and
// death.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vocabulary/collision_layers.h"
#include "enemy/bot.h"
#include "enemy/bot_bullet.h"
#include "enemy/enemy_templates.h"
#include "player/player_templates.h"
#include "flow/progress_keys.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "stage/game_manager.h"
#include "sound/sound_manager.h"
#include "terrain/terrain_templates.h"
#include "test_support.h"

namespace {
constexpr float kFixedFrame = 1.0f / 60;  // one fixed step a frame
constexpr int kSpawnPhaseOver = 32;        // frames: the 1-second spawn phase and a margin

// A 26 x 26 stage: the arena (rows 1 … 17) framed by rock, and below it a room sealed by rock for
// the base and the player's tank, so that nothing the enemy tanks do ends the stage.
StageData arenaStage() {
    std::vector<std::string> rows(26, std::string(26, '.'));
    for (auto& row : rows) row[0] = row[25] = 'R';
    rows[0] = rows[18] = rows[25] = std::string(26, 'R');
    return makeTestStage(rows, {4, 22}, {13, 22}, {{{2, 2}, {12, 2}, {22, 2}, {2, 10}, {22, 10}}});
}

// Counts the hits a stand-in for the player's tank takes.
class HitCounter : public Script {
public:
    int hits = 0;
    HitCounter() { Expose("GetShooted", [this] { ++hits; }); }
};

class EnemyTanks : public EngineTest {
protected:
    StageData stage = arenaStage();

    void SetUp() override {
        EngineTest::SetUp();
        begin();
    }

    // The arena, started; cases of one test call it again for a fresh scene.
    void begin() {
        Engine::get().Reset();
        Store::open("");
        Random::seed(1);
        registerGameScenes();
        seenShells.clear();
        loadBattle(stage);
        frames(1);
        gm = FindObjectOfType<GameManager>();
        ASSERT_NE(gm, nullptr);
        gm->totalBots = 100;  // tanks made here are not the stage's: killing them must not win it
    }

    Vec2 corner(float c, float r) const { return stage.cornerToWorld({c, r}); }

    // A tank enters as the wave routine sends it: made from its type's template, then Respawn.
    Bot* spawn(int type, Vec2 at) {
        GameObject* o = Instantiate(enemyTemplate(type), {at.x, at.y, 0}, Mat3::identity());
        Bot* b = o->GetComponent<Bot>();
        b->Respawn();
        return b;
    }

    // Two tiles high and `wide` tiles wide, with (c, r) the top-left tile.
    void block(char kind, int c, int r, int wide = 2) {
        for (int dc = 0; dc < wide; ++dc)
            for (int dr = 0; dr < 2; ++dr) {
                Vec2 at = stage.tileCenter(c + dc, r + dr);
                Instantiate(tileTemplate(kind), {at.x, at.y, 0});
            }
    }

    // Something tagged "Player" that shells stop at and rays meet, with no behaviour of its own.
    GameObject* target(Vec2 at) {
        GameObject* o = CreateObject("Target");
        o->tag = "Player";
        o->transform().setPosition({at.x, at.y, 0});
        auto* c = o->AddComponent<BoxCollider2D>();
        c->setSize({0.46f, 0.46f});
        c->setCategory(Layer::PlayerTank);
        c->setMask(Layer::EnemyShell | Layer::Blast | Layer::EnemyTank);
        return o;
    }

    static void keepHeading(Bot* b) { b->gameObject()->GetComponent<SpriteRenderer>()->SetEnabled(false); }
    static Vec2 xy(const Bot* b) { return b->gameObject()->transform().position().xy(); }

    // Runs n frames and counts the enemy shells that appeared in them.
    int framesCountingShells(int n) {
        int shells = 0;
        for (int i = 0; i < n; ++i) {
            frames(1);
            shells += newShells();
        }
        return shells;
    }

    // Enemy shells that appeared since the last call.
    int newShells() {
        int n = 0;
        for (BotBullet* s : FindObjectsOfType<BotBullet>()) n += seenShells.insert(s->gameObject()->id()).second;
        return n;
    }

    GameManager* gm = nullptr;
    std::set<std::uint64_t> seenShells;
};

const std::set<std::string> kTurns[] = {{"DOWN", "LEFT", "RIGHT"}, {"UP", "LEFT", "RIGHT"}, {"UP", "DOWN", "RIGHT"}, {"UP", "DOWN", "LEFT"}};
const std::set<std::string>& turnsFrom(const std::string& heading) {
    if (heading == "UP") return kTurns[0];
    if (heading == "DOWN") return kTurns[1];
    if (heading == "LEFT") return kTurns[2];
    return kTurns[3];
}
}  // namespace

// ---------------------------------------------------------------- spawn phase and driving

TEST_F(EnemyTanks, SpawnPhaseHidesAndFreezesForOneSecondThenTheFirstHeadingIsNeverDown) {
    std::vector<Bot*> bots;
    std::vector<Vec2> start;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            bots.push_back(spawn(1 + (i + j) % 4, corner(3 + 4 * i, 3 + 4 * j)));
            start.push_back(xy(bots.back()));
        }
    // While it spawns a tank is hidden, touches nothing and stands clocked; after, all the reverse.
    auto expectSpawning = [&bots](bool spawning) {
        for (Bot* b : bots) {
            EXPECT_NE(b->gameObject()->GetComponent<SpriteRenderer>()->enabled(), spawning);
            EXPECT_NE(b->collision->enabled(), spawning);
            EXPECT_NE(b->trigger->enabled(), spawning);
            EXPECT_EQ(b->isClocked(), spawning);
        }
    };
    frames(29);
    expectSpawning(true);
    frames(3);
    expectSpawning(false);
    // It stands for half a second more: no heading until the first stuck check.
    frames(12);
    for (std::size_t i = 0; i < bots.size(); ++i) {
        EXPECT_EQ(bots[i]->decision(), "");
        EXPECT_EQ(bots[i]->heading(), "DOWN");
        EXPECT_LT((xy(bots[i]) - start[i]).length(), 1e-4f);
    }
    frames(3);
    std::set<std::string> first;
    for (Bot* b : bots) {
        EXPECT_NE(b->decision(), "DOWN");
        first.insert(b->decision());
    }
    EXPECT_EQ(first, (std::set<std::string>{"UP", "LEFT", "RIGHT"}));
}

// On a free road the heading holds; it changes only where the tank is stopped, and then it is
// never the heading it had.
TEST_F(EnemyTanks, TurnsOnlyWhereItIsBlockedAndNeverKeepsTheBlockedHeading) {
    Bot* b = spawn(2, corner(13, 9));
    // The arena's inner faces: columns 1 … 24, rows 1 … 17.
    const float left = corner(1, 0).x, right = corner(25, 0).x, top = corner(0, 1).y, bottom = corner(0, 18).y;
    std::string last;
    int turns = 0;
    for (int f = 0; f < 30 * 40; ++f) {
        frames(1);
        if (b->decision() == last) continue;
        if (!last.empty()) {
            ++turns;
            Vec2 p = xy(b);
            const std::string& h = b->heading();
            float gap = h == "UP" ? top - (p.y + 0.23f)
                        : h == "DOWN" ? (p.y - 0.23f) - bottom
                        : h == "LEFT" ? (p.x - 0.23f) - left
                                      : right - (p.x + 0.23f);
            EXPECT_LT(gap, 0.02f) << "turned from " << h << " on a free road at (" << p.x << ", " << p.y << ")";
            EXPECT_TRUE(turnsFrom(h).count(b->decision())) << h << " -> " << b->decision();
        }
        last = b->decision();
    }
    EXPECT_GE(turns, 5);
}

// A step on along the heading keeps the rotation it finds only when that is the heading's own: a
// turn made by something else (angles, or a matrix that leaves the angles at zero) is undone at
// the next step.
TEST_F(EnemyTanks, EachStepFacesTheHeadingAfterSomethingElseTurnedTheTank) {
    const std::map<std::string, Vec3> angles = {{"UP", {0, 0, 0}}, {"DOWN", {180, 0, 0}}, {"LEFT", {180, 0, 90}}, {"RIGHT", {0, 0, -90}}};
    Bot* b = spawn(2, corner(13, 9));
    // Driving up, where a matrix with no angles of its own reads as the heading's angles (zero).
    for (int f = 0; f < 30 * 60 && b->heading() != "UP"; ++f) frames(1);
    ASSERT_EQ(b->heading(), "UP");
    keepHeading(b);
    Transform& t = b->gameObject()->transform();
    struct Case { const char* what; std::function<void()> turn; };
    const Case cases[] = {
        {"angles", [&] { t.setLocalEulerAngles({0, 0, 30}); }},
        {"matrix", [&] { t.setLocalRotation(Mat3::rotZ(45)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.turn();
        frames(10);  // a step is eight frames: the next one has begun
        Vec3 a = angles.at(b->heading());
        EXPECT_EQ(t.localEulerAngles(), a);
        EXPECT_EQ(t.rotation(), Mat3::fromEuler(a.x, a.y, a.z));
    }
}

// Shut in a room of its own size, a tank is blocked every way: every draw is back, left or right
// of its heading, and over time each of the three turns of each heading comes up.
TEST_F(EnemyTanks, ABlockedTankDrawsBackLeftOrRightOfItsHeadingNeverStraightOn) {
    for (int c = 11; c <= 14; ++c)
        for (int r = 7; r <= 10; ++r)
            if (c == 11 || c == 14 || r == 7 || r == 10) {
                Vec2 at = stage.tileCenter(c, r);
                Instantiate(tileTemplate('R'), {at.x, at.y, 0});
            }
    Bot* b = spawn(1, corner(13, 9));
    std::map<std::string, std::set<std::string>> seen;
    std::string last;
    for (int f = 0; f < 30 * 60; ++f) {
        frames(1);
        if (b->decision() != last && !b->decision().empty()) {
            EXPECT_TRUE(turnsFrom(b->heading()).count(b->decision())) << b->heading() << " -> " << b->decision();
            seen[b->heading()].insert(b->decision());
        }
        last = b->decision();
    }
    for (const char* h : {"UP", "DOWN", "LEFT", "RIGHT"}) EXPECT_EQ(seen[h], turnsFrom(h)) << "from " << h;
}

TEST_F(EnemyTanks, TwoTanksThatTouchBothTurnBackAndIgnoreASecondTouchWithinElevenFixedSteps) {
    // The second touch comes k fixed steps after the first.
    for (int k : {3, 10, 11}) {
        SCOPED_TRACE("second touch after " + std::to_string(k) + " fixed steps");
        begin();

        Bot* a = spawn(1, corner(8, 9));
        Bot* b = spawn(1, corner(18, 9));
        frames(kSpawnPhaseOver);
        a->moveLeft();
        a->goBack();  // one step left, then on to the right
        b->moveRight();
        b->goBack();
        int f = 0;
        while (a->decision() == "RIGHT" && b->decision() == "LEFT" && f < 600) frames(1, kFixedFrame), ++f;
        ASSERT_LT(f, 600) << "they never met";
        // Both turned back at once, in the same fixed step, each ending its step where it stood.
        EXPECT_EQ(a->decision(), "LEFT");
        EXPECT_EQ(b->decision(), "RIGHT");
        EXPECT_EQ(a->heading(), "LEFT");
        EXPECT_EQ(b->heading(), "RIGHT");

        // B is taken away, then put back just touching A's meeting area.
        b->transform().setPosition({xy(a).x + 2.0f, xy(a).y, 0});
        frames(k - 1, kFixedFrame);
        b->transform().setPosition({xy(a).x + 0.47f, xy(a).y, 0});
        frames(1, kFixedFrame);
        bool turned = a->decision() == "RIGHT";
        EXPECT_EQ(turned, k >= 11);
        EXPECT_EQ(b->decision() == "LEFT", k >= 11);
    }
}

// ---------------------------------------------------------------- the freeze

TEST_F(EnemyTanks, AFreezeStopsDrivingAndFiringForFourSecondsAndAnotherOneRestartsIt) {
    Bot* b = spawn(2, corner(13, 9));
    frames(kSpawnPhaseOver + 16);
    while (!b->stepInProgress()) frames(1);
    frames(1);  // in the middle of a step
    Vec2 origin = corner(13, 9);
    b->clocked();
    newShells();
    Vec2 held = xy(b);
    std::string decision = b->decision();
    int shells = framesCountingShells(60);  // 2 s
    b->clocked();
    shells += framesCountingShells(100);  // 5.3 s after the first freeze, 3.3 s after the second
    EXPECT_TRUE(b->isClocked());
    EXPECT_LT((xy(b) - held).length(), 1e-5f);
    EXPECT_EQ(b->decision(), decision);
    EXPECT_EQ(shells, 0) << "a frozen tank fired";
    frames(25);  // 4.2 s after the second freeze
    EXPECT_FALSE(b->isClocked());
    // The step that was cut short is finished: the tank ends it on the 0.24 grid of its spawn.
    while (b->stepInProgress()) frames(1);
    Vec2 d = xy(b) - origin;
    EXPECT_NEAR(std::remainder(d.x, 0.24f), 0, 1e-3f);
    EXPECT_NEAR(std::remainder(d.y, 0.24f), 0, 1e-3f);
    EXPECT_GT(std::fabs(d.x) + std::fabs(d.y), 0.2f);

    b->clocked();
    b->killTarget();
    EXPECT_FALSE(b->isClocked());
}

TEST_F(EnemyTanks, TheStopAllItemFreezesEveryTankAndTheSpawnPhaseEndsAFreezeMadeDuringIt) {
    Bot* driving = spawn(1, corner(6, 9));
    frames(kSpawnPhaseOver);
    Bot* entering = spawn(3, corner(20, 9));
    frames(10);
    gm->ClockAllBot();
    EXPECT_TRUE(driving->isClocked());
    EXPECT_TRUE(entering->isClocked());
    frames(kSpawnPhaseOver - 10);
    EXPECT_TRUE(driving->isClocked());
    EXPECT_FALSE(entering->isClocked()) << "the spawn routine ends the freeze";
}

// ---------------------------------------------------------------- target search and fire

// The base, with its brick wall gone and the rock room opened above it, in plain sight of a tank
// that looks down at it. The results scene follows 2 s after the end, so the test looks at the
// time before that.
TEST_F(EnemyTanks, ATankFacingTheBaseFiresAtEverySearchUntilTheStageHasEnded) {
    for (GameObject* o : allObjects())
        if (o->tag == "Brick" || (o->tag == "Rock" && std::fabs(o->transform().position().y - corner(0, 18.5f).y) < 0.01f &&
                                  std::fabs(o->transform().position().x) < 0.5f))
            DestroyImmediate(o);
    Bot* b = spawn(1, corner(13, 6));
    frames(kSpawnPhaseOver);
    b->moveDown();
    keepHeading(b);
    newShells();
    std::vector<int> shots;
    int f = 0;
    for (; f < 30 * 3 && !gm->isGameOverStatus(); ++f) {
        frames(1);
        for (int n = newShells(); n > 0; --n) shots.push_back(f);
    }
    ASSERT_TRUE(gm->isGameOverStatus()) << "the base was never destroyed";
    // Until the base went: a shell at every search, one every 3 frames (before the first periodic
    // shot, 1.5 s after the spawn phase).
    ASSERT_GE(shots.size(), 3u);
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], 3);
    // The ray still meets the base, but the stage has ended: in 1 s only the periodic shot.
    EXPECT_LE(framesCountingShells(30), 1);
    // Were the stage still on, every search would fire again.
    gm->isGameOver = false;
    EXPECT_GE(framesCountingShells(15), 5);
    gm->isGameOver = true;
}

TEST_F(EnemyTanks, ThePeriodicShotFiresEveryTwoSecondsAndTheFireClockAddsAimedShotsWhileThePlayerIsSeen) {
    Bot* b = spawn(3, corner(4, 9));  // quick-firing: 0.4 s between aimed shells
    frames(kSpawnPhaseOver);
    b->moveRight();
    keepHeading(b);
    newShells();
    // Looking at the rock frame: the periodic shot alone, first 1.5 s after the spawn phase.
    std::vector<int> shots;
    for (int f = 0; f < 30 * 5; ++f) {
        frames(1);
        for (int n = newShells(); n > 0; --n) shots.push_back(f);
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0], 44, 2);
    EXPECT_EQ(shots[1] - shots[0], 60);

    target(corner(20, 9));
    int first = -1;
    for (int f = 0; f < 10 && first < 0; ++f) {
        frames(1);
        if (newShells() > 0) first = f;
    }
    ASSERT_GE(first, 0) << "no shell within a search of the player coming into sight";
    // 0.4 s is 12 frames: ten aimed shells in the next 120 frames, and the periodic shot twice.
    EXPECT_EQ(framesCountingShells(120), 12);
}

TEST_F(EnemyTanks, TheFirstColliderOnTheRayHidesWhatStandsBehindIt) {
    struct Case {
        const char* between;
        char tile;  // a block two tiles high on the ray, or 0
        int column;  // its left column
        int wide;
        bool bot;  // another enemy tank on the ray instead
        bool seen;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, false, true},
        {"brick", 'B', 11, 2, false, false},
        {"a brick wall one tile thick", 'B', 11, 1, false, false},
        {"rock", 'R', 11, 2, false, false},
        {"water", 'W', 11, 2, false, true},
        {"forest", 'F', 11, 2, false, true},
        {"another enemy tank", 0, 0, 0, true, false},
        {"a brick wall one tile thick against the gun", 'B', 8, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        begin();

        Bot* watcher = spawn(1, corner(6, 9));
        Bot* other = c.bot ? spawn(1, corner(12, 9)) : nullptr;
        if (c.tile) block(c.tile, c.column, 8, c.wide);
        target(corner(18, 9));
        frames(kSpawnPhaseOver);
        if (other) other->clocked();
        watcher->moveRight();  // one step: to corner (7, 9), its front at column 8
        keepHeading(watcher);
        frames(24);
        EXPECT_EQ(watcher->foundPlayer(), c.seen);
    }
}

TEST_F(EnemyTanks, ARayThatMeetsNothingKeepsTheLastAnswer) {
    Bot* b = spawn(1, corner(6, 9));
    GameObject* t = target(corner(18, 9));
    frames(kSpawnPhaseOver);
    b->moveRight();
    keepHeading(b);
    frames(24);
    ASSERT_TRUE(b->foundPlayer());
    // Take the player, the rock frame beyond it and the map's edge off the ray: the ray meets
    // nothing at all.
    DestroyImmediate(t);
    for (GameObject* o : allObjects()) {
        Vec3 p = o->transform().position();
        bool frame = o->tag == "Rock" && p.x > corner(24, 0).x && std::fabs(p.y - corner(0, 9).y) < 0.2f;
        bool edge = o->name == "EdgeWall" && p.x > corner(25, 0).x;
        if (frame || edge) DestroyImmediate(o);
    }
    frames(10);
    EXPECT_TRUE(b->foundPlayer());
    block('B', 16, 8);
    frames(10);
    EXPECT_FALSE(b->foundPlayer());
}

TEST_F(EnemyTanks, AShellLeavesAtTheFirePointWithTheHeadingsVelocityAndItsBlastBreaksBrickButNotRock) {
    struct Case {
        const char* heading;
        Vec2 velocity;
    };
    const Case cases[] = {{"UP", {0, 6}}, {"DOWN", {0, -6}}, {"LEFT", {-6, 0}}, {"RIGHT", {6, 0}}};
    Bot* b = spawn(1, corner(13, 9));
    frames(kSpawnPhaseOver);
    keepHeading(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        std::string h = c.heading;
        if (h == "UP") b->moveUp();
        if (h == "DOWN") b->moveDown();
        if (h == "LEFT") b->moveLeft();
        if (h == "RIGHT") b->moveRight();
        while (b->stepInProgress()) frames(1);
        newShells();
        b->fire();
        auto shells = FindObjectsOfType<BotBullet>();
        BotBullet* shell = nullptr;
        for (BotBullet* s : shells)
            if (seenShells.insert(s->gameObject()->id()).second) shell = s;
        ASSERT_NE(shell, nullptr);
        GameObject* so = shell->gameObject();
        EXPECT_TRUE(shell->enabled());
        EXPECT_TRUE(so->GetComponent<SpriteRenderer>()->enabled());
        Vec2 v = so->GetComponent<Rigidbody2D>()->velocity();
        EXPECT_EQ(v, c.velocity);
        Vec3 fp = b->firePoint->transform().position();
        EXPECT_EQ(so->transform().position(), fp);
        EXPECT_TRUE(so->transform().rotation() == b->firePoint->transform().rotation());
        // The fire point lies outside the tank: the shell does not burst on the tank that fired it.
        frames(3);
        EXPECT_FALSE(so->isDestroyed() || so->isPendingDestroy());
        frames(40);
    }

    // A shell at a brick block and one at a rock block.
    block('B', 16, 8);
    block('R', 8, 8);
    auto tilesAt = [&](const char* tag, int c) {
        int n = 0;
        for (GameObject* o : allObjects())
            if (o->tag == tag && std::fabs(o->transform().position().x - stage.tileCenter(c, 8).x) < 0.01f &&
                std::fabs(o->transform().position().y - corner(0, 9).y) < 0.2f)
                ++n;
        return n;
    };
    ASSERT_EQ(tilesAt("Brick", 16), 2);
    // One shell each way, from a frozen tank: it fires nothing of its own meanwhile.
    b->moveRight();
    while (b->stepInProgress()) frames(1);
    b->clocked();
    b->fire();
    frames(30);
    EXPECT_EQ(tilesAt("Brick", 16), 0) << "the blast breaks both bricks either side of the shell's line";
    EXPECT_EQ(tilesAt("Brick", 17), 2) << "and reaches no further";
    b->killTarget();
    b->moveLeft();
    while (b->stepInProgress()) frames(1);
    b->clocked();
    b->fire();
    frames(30);
    EXPECT_EQ(tilesAt("Rock", 9), 2);
}

// The player's tank flush with a brick: one shell touches both in the same step, stops there and
// leaves one blast, which hits the player once and breaks the brick.
TEST_F(EnemyTanks, AShellStopsAtItsFirstContactAndLeavesOneBlast) {
    Bot* b = spawn(1, corner(6, 9));
    GameObject* player = target(corner(18, 9));
    player->GetComponent<BoxCollider2D>()->setSize({0.48f, 0.48f});  // its left face on column 17's
    auto* counter = player->AddComponent<HitCounter>();
    // A brick whose left face is the player's too, reaching down across the shell's line.
    Vec2 brick{stage.tileCenter(17, 8).x, corner(0, 9).y + 0.10f};
    ObjectRef brickTile = Instantiate(tileTemplate('B'), {brick.x, brick.y, 0});
    frames(kSpawnPhaseOver);
    b->moveRight();
    keepHeading(b);
    while (b->stepInProgress()) frames(1);
    b->clocked();
    newShells();
    b->fire();
    std::set<std::uint64_t> blasts;
    for (int f = 0; f < 30; ++f) {
        frames(1);
        for (BulletExploreBot* x : FindObjectsOfType<BulletExploreBot>()) blasts.insert(x->gameObject()->id());
    }
    EXPECT_EQ(blasts.size(), 1u);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_FALSE(brickTile) << "the blast breaks the brick";
}

// Two shells that meet in the open leave a blast with nothing to touch: it goes all the same,
// and a tank that drives there later is not hit.
// A blast waits without a time limit until something touches it, acts on it, and goes 0.15 s
// later; shells fly through one another, so that no blast is ever left waiting in the open.
TEST_F(EnemyTanks, ABlastWaitsForItsFirstContactAndShellsPassThroughEachOther) {
    ObjectRef blast = Instantiate(enemyBlastTemplate(), {corner(13, 9).x, corner(13, 9).y, 0});
    frames(90);
    EXPECT_TRUE(blast);
    GameObject* player = target(corner(13, 9));
    auto* counter = player->AddComponent<HitCounter>();
    frames(3);
    EXPECT_EQ(counter->hits, 1);
    frames(5);
    EXPECT_FALSE(blast);

    auto meets = [](const TemplateRef& a, const TemplateRef& b) {
        GameObject* x = Instantiate(a, {0, 0, 0});
        GameObject* y = Instantiate(b, {0, 0, 0});
        auto* cx = x->GetComponent<BoxCollider2D>();
        auto* cy = y->GetComponent<BoxCollider2D>();
        bool m = (cx->category & cy->mask) && (cy->category & cx->mask);
        DestroyImmediate(x);
        DestroyImmediate(y);
        return m;
    };
    EXPECT_FALSE(meets(enemyShellTemplate(), playerShellTemplate()));
    EXPECT_FALSE(meets(enemyShellTemplate(), enemyShellTemplate()));
}

TEST_F(EnemyTanks, AnEnemyShellBurstsOnAnotherEnemyTankAndItsBlastSparesIt) {
    Bot* shooter = spawn(1, corner(6, 9));
    Bot* other = spawn(4, corner(12, 9));
    frames(kSpawnPhaseOver);
    other->clocked();
    shooter->moveRight();
    keepHeading(shooter);
    while (shooter->stepInProgress()) frames(1);
    newShells();
    shooter->fire();
    frames(20);
    EXPECT_EQ(FindObjectsOfType<BotBullet>().size(), 0u) << "the shell burst";
    EXPECT_EQ(other->live, 4);
    EXPECT_FALSE(other->dead());
}

// ---------------------------------------------------------------- armour, special tanks, death

TEST_F(EnemyTanks, ArmourFourShowsLevelTwoTwoOneThenDies) {
    gm->rateOfItimeInPercent = -1;  // no tank is special
    Bot* b = spawn(4, corner(13, 9));
    frames(kSpawnPhaseOver);
    auto* anim = b->gameObject()->GetComponent<Animator>();
    auto* drawing = b->gameObject()->GetComponent<SpriteRenderer>();
    EXPECT_EQ(anim->GetInteger("tankLevel"), 3);
    EXPECT_EQ(drawing->sprite.rfind("enemy4_l3_", 0), 0u) << drawing->sprite;
    for (int level : {2, 2, 1}) {
        b->GetShooted();
        frames(1);
        EXPECT_EQ(b->tankLevel, level);
        EXPECT_EQ(anim->GetInteger("tankLevel"), level);
        EXPECT_EQ(drawing->sprite.rfind("enemy4_l" + std::to_string(level) + "_", 0), 0u) << drawing->sprite;
        EXPECT_FALSE(b->dead());
    }
    ObjectRef tank = b->gameObject();
    int points = gm->playerPoint, left = gm->totalBots, inMap = gm->numOfBotInMap, number = gm->number;
    int killed = gm->numOfBot_4_killed;
    auto* source = FindObjectOfType<SoundManager>()->source();
    std::size_t sounds = source->played().size();
    b->GetShooted();
    EXPECT_TRUE(b->dead());
    EXPECT_EQ(gm->playerPoint, points + 400);
    EXPECT_EQ(gm->totalBots, left - 1);
    EXPECT_EQ(gm->numOfBotInMap, inMap - 1);
    EXPECT_EQ(gm->number, number - 1);
    EXPECT_EQ(gm->numOfBot_4_killed, killed + 1);
    // The death sound, then the hit's own.
    std::vector<std::string> heard(source->played().begin() + static_cast<long>(sounds), source->played().end());
    EXPECT_EQ(heard, (std::vector<std::string>{"dead", "get_shooted"}));
    frames(1);
    EXPECT_FALSE(tank) << "the tank is removed at the end of the frame";
    EXPECT_NE(FindByName("TankExplosion"), nullptr);
    EXPECT_NE(FindByName("PointPopup"), nullptr);
}

TEST_F(EnemyTanks, ASpecialTankPlacesTheItemAtItsFirstHitOnly) {
    gm->rateOfItimeInPercent = 99;  // every tank is special
    Bot* heavy = spawn(4, corner(8, 9));
    Bot* plain = spawn(1, corner(18, 9));
    frames(kSpawnPhaseOver);
    ASSERT_TRUE(heavy->isSpecialTank);
    ASSERT_TRUE(plain->isSpecialTank);
    auto* look = heavy->gameObject()->GetComponent<SpriteRenderer>();
    bool red = false;
    for (int f = 0; f < 10; ++f, frames(1)) red = red || look->sprite.rfind("enemy4_red_", 0) == 0;
    EXPECT_TRUE(red) << "a special tank flashes red";
    takeLog();

    heavy->GetShooted();
    EXPECT_FALSE(heavy->isSpecialTank);
    heavy->GetShooted();
    frames(10);
    for (int f = 0; f < 10; ++f, frames(1)) EXPECT_EQ(look->sprite.rfind("enemy4_red_", 0), std::string::npos) << look->sprite;
    plain->GetShooted();  // its first hit destroys it, and places the item all the same
    std::string log = takeLog();
    EXPECT_EQ(countOf(log, "Gen new Itiem!"), 2) << log;
}

// A tank is special when the draw in [0, 100) is at most the rate: the draw itself still counts.
TEST_F(EnemyTanks, TheSpecialRollIncludesTheRateItself) {
    for (int offset : {0, -1}) {
        Random::seed(77);
        int draw = Random::Range(0, 100);
        gm->rateOfItimeInPercent = draw + offset;
        Random::seed(77);
        Bot* b = spawn(1, corner(6 + 4 * (offset + 1), 9));
        frames(1);  // its start-up draws first thing in the frame
        EXPECT_EQ(b->isSpecialTank, offset == 0) << "draw " << draw << ", rate " << gm->rateOfItimeInPercent;
        EXPECT_EQ(b->gameObject()->GetComponent<Animator>()->GetBool("isSpecial"), offset == 0);
    }
}

// The destroy-all item and a killing hit in the same frame: whichever comes first, the tank is
// counted, scored and removed once. So are two hits.
TEST_F(EnemyTanks, ATankDiesOnceWhenTheDestroyAllItemAndAHitMeetInOneFrame) {
    struct Case {
        const char* order;
        bool itemFirst, itemSecond;
    };
    const Case cases[] = {{"item, then hit", true, false}, {"hit, then item", false, true}, {"hit, then hit", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Bot* b = spawn(1, corner(13, 9));
        frames(kSpawnPhaseOver);
        int points = gm->playerPoint, left = gm->totalBots, inMap = gm->numOfBotInMap, killed = gm->numOfBot_1_killed;
        if (c.itemFirst) gm->DestroyAllBot(); else b->GetShooted();
        if (c.itemSecond) gm->DestroyAllBot(); else b->GetShooted();
        EXPECT_EQ(gm->playerPoint, points + 100);
        EXPECT_EQ(gm->totalBots, left - 1);
        EXPECT_EQ(gm->numOfBotInMap, inMap - 1);
        EXPECT_EQ(gm->numOfBot_1_killed, killed + 1);
        int effects = 0;
        for (GameObject* o : allObjects()) effects += o->name == "TankExplosion";
        EXPECT_EQ(effects, 1);
        frames(1);
        EXPECT_TRUE(FindObjectsOfType<Bot>().empty());
        for (int i = 0; i < 40; ++i) frames(1);  // the explosion goes
    }
}

TEST_F(EnemyTanks, TheDestroyAllItemKillsTanksStillInTheirSpawnPhaseAndWinsWhenNoneAreLeft) {
    gm->totalBots = 3;
    spawn(1, corner(6, 9));
    spawn(2, corner(12, 9));
    frames(kSpawnPhaseOver);
    spawn(2, corner(18, 9));
    frames(5);  // still entering
    takeLog();
    gm->DestroyAllBot();
    EXPECT_EQ(gm->playerPoint, 500);
    EXPECT_EQ(gm->totalBots, 0);
    EXPECT_TRUE(gm->isGameOverStatus());
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "TRUE");
    frames(1);
    int popups = 0;
    for (GameObject* o : allObjects()) popups += o->name == "PointPopup";
    EXPECT_EQ(popups, 3);
}
