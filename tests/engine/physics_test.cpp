// The physics layer's bars: walls hold back boxes set by position, fast triggers meet thin
// pieces, ray casts see the first collider, layers decide what meets what.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/time.h"

// The engine names no layers; these tests name their own bits.
namespace Layer {
enum : std::uint16_t {
    Wall = 1 << 0,
    Water = 1 << 1,
    PlayerTank = 1 << 2,
    EnemyTank = 1 << 3,
    EnemyTrigger = 1 << 4,
    PlayerShell = 1 << 5,
    Item = 1 << 9,
};
}  // namespace Layer

namespace {
std::vector<std::string> g_contacts;

class ContactLog : public Script {
public:
    void OnTriggerEnter2D(GameObject* other) override { g_contacts.push_back(gameObject()->name + ">" + other->name); }
};

// Moves its object by a fixed step every frame, as the tanks do.
class Pusher : public Script {
public:
    Vec2 step{};
    void Update() override {
        Vec3 p = transform().position();
        transform().setPosition({p.x + step.x, p.y + step.y, 0});
    }
};

GameObject* wall(const std::string& name, Vec2 at, Vec2 size, std::uint16_t category = Layer::Wall) {
    GameObject* o = CreateObject(name);
    o->transform().setPosition({at.x, at.y, 0});
    auto* c = o->AddComponent<BoxCollider2D>();
    c->setSize(size);
    c->setCategory(category);
    Engine::get().Awaken(o);
    return o;
}

// Every promise holds for still boxes in the grid's cells as for those in the flat list: each test
// runs once without a grid and once with one of hundredths over the middle of the world, on
// whose lines every wall of these tests but the farthest lies.
bool g_cells = false;
void newWorld() {
    Engine::get().Reset();
    if (g_cells) Engine::get().physics().setGrid({-8, -8}, 0.01f, 1600, 1600);
}

class Physics : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        g_cells = GetParam();
        newWorld();
        g_contacts.clear();
    }
    void TearDown() override { Engine::get().Reset(); }
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(StillBoxes, Physics, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "InCells" : "InTheFlatList"; });

TEST_P(Physics, BoxPushedIntoAWallByPositionStepsRestsAgainstIt) {
    for (float step : {0.01f, 0.03f, 0.04f}) {
        newWorld();
        wall("wall", {1.0f, 0}, {0.24f, 2.0f});  // left face at x = 0.88
        GameObject* box = CreateObject("box");
        box->transform().setPosition({0, 0, 0});
        box->AddComponent<Rigidbody2D>();
        box->AddComponent<BoxCollider2D>()->setSize({0.46f, 0.46f});
        box->AddComponent<Pusher>()->step = {step, 0};
        Engine::get().Awaken(box);
        float worst = 0;
        for (int f = 0; f < 120; ++f) {
            Engine::get().Frame(1.0f / 30);
            // Measured after the physics step, before this frame's push (which the next step undoes).
            float overlap = (box->transform().position().x - step + 0.23f) - 0.88f;
            if (f > 40) worst = std::max(worst, overlap);
        }
        EXPECT_LE(worst, 0.01f) << "step " << step;
        EXPECT_GT(box->transform().position().x, 0.5f) << "the box reached the wall";
    }
}

TEST_P(Physics, FastSmallTriggerNeverPassesThroughAThinPiece) {
    for (float fps : {30.0f, 40.0f})
        for (float speed : {6.0f, 12.0f})
            for (float start : {0.0f, 0.013f, 0.071f, 0.137f}) {
                newWorld();
                g_contacts.clear();
                wall("piece", {2.0f, 0}, {0.12f, 0.48f});
                GameObject* shell = CreateObject("shell");
                shell->transform().setPosition({start, 0, 0});
                auto* rb = shell->AddComponent<Rigidbody2D>();
                auto* c = shell->AddComponent<BoxCollider2D>();
                c->setSize({0.06f, 0.06f});
                c->setTrigger(true);
                c->setCategory(Layer::PlayerShell);
                shell->AddComponent<ContactLog>();
                rb->setVelocity({speed, 0});
                Engine::get().Awaken(shell);
                for (int f = 0; f < static_cast<int>(fps) && g_contacts.empty(); ++f) Engine::get().Frame(1.0f / fps);
                ASSERT_EQ(g_contacts.size(), 1u) << fps << " fps, " << speed << " u/s, from " << start;
                EXPECT_EQ(g_contacts[0], "shell>piece");
                // It stopped where it first touched, not beyond the piece.
                EXPECT_LT(shell->transform().position().x, 2.0f - 0.06f + 0.001f);
            }
}

TEST_P(Physics, TriggerContactIsReportedOnceToBothSides) {
    GameObject* area = wall("area", {0, 0}, {0.5f, 0.5f}, Layer::Item);
    area->GetComponent<BoxCollider2D>()->setTrigger(true);
    area->AddComponent<ContactLog>()->SetEnabled(true);
    Engine::get().Awaken(area);
    GameObject* tank = CreateObject("tank");
    tank->transform().setPosition({-2, 0, 0});
    tank->AddComponent<Rigidbody2D>();
    tank->AddComponent<BoxCollider2D>()->setCategory(Layer::PlayerTank);
    tank->GetComponent<BoxCollider2D>()->setSize({0.46f, 0.46f});
    tank->AddComponent<ContactLog>();
    tank->AddComponent<Pusher>()->step = {0.04f, 0};
    Engine::get().Awaken(tank);
    for (int f = 0; f < 60; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"area>tank", "tank>area"}));
}

TEST_P(Physics, LayersDecideWhatMeetsWhat) {
    // Water stops tanks; shells fly over it.
    GameObject* water = wall("water", {1.0f, 0}, {0.24f, 1.0f}, Layer::Water);
    water->GetComponent<BoxCollider2D>()->setMask(Layer::PlayerTank | Layer::EnemyTank);
    GameObject* shell = CreateObject("shell");
    shell->AddComponent<Rigidbody2D>()->setVelocity({6, 0});
    auto* sc = shell->AddComponent<BoxCollider2D>();
    sc->setSize({0.06f, 0.06f});
    sc->setTrigger(true);
    sc->setCategory(Layer::PlayerShell);
    sc->setMask(Layer::Wall | Layer::EnemyTank);
    shell->AddComponent<ContactLog>();
    Engine::get().Awaken(shell);
    GameObject* tank = CreateObject("tank");
    tank->transform().setPosition({0, 2, 0});
    tank->AddComponent<Rigidbody2D>();
    auto* tc = tank->AddComponent<BoxCollider2D>();
    tc->setSize({0.46f, 0.46f});
    tc->setCategory(Layer::PlayerTank);
    tank->AddComponent<Pusher>()->step = {0.04f, 0};
    Engine::get().Awaken(tank);
    GameObject* water2 = wall("water2", {1.0f, 2}, {0.24f, 1.0f}, Layer::Water);
    water2->GetComponent<BoxCollider2D>()->setMask(Layer::PlayerTank | Layer::EnemyTank);
    for (int f = 0; f < 45; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_TRUE(g_contacts.empty());
    EXPECT_GT(shell->transform().position().x, 1.5f);
    // After the physics step the tank rests against the water; this frame's push comes on top.
    EXPECT_LE(tank->transform().position().x - 0.04f, 0.88f - 0.23f + 0.01f);
}

TEST_P(Physics, RayCastReturnsTheFirstColliderItsMaskLetsThrough) {
    wall("near", {1, 0}, {0.24f, 0.24f}, Layer::Water);
    wall("mid", {2, 0}, {0.24f, 0.24f}, Layer::Wall);
    wall("far", {3, 0}, {0.24f, 0.24f}, Layer::PlayerTank);
    Engine::get().Frame(1.0f / 30);  // the world as the last step left it
    RaycastHit all = Physics2D::Raycast({0, 0}, {1, 0}, 100);
    ASSERT_TRUE(all);
    EXPECT_EQ(all.gameObject()->name, "near");
    EXPECT_NEAR(all.distance, 0.88f, 1e-3);
    RaycastHit sight = Physics2D::Raycast({0, 0}, {1, 0}, 100, Layer::Wall | Layer::PlayerTank);
    ASSERT_TRUE(sight);
    EXPECT_EQ(sight.gameObject()->name, "mid");  // hides the tank behind it
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0.5f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 100));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 100));
    // Off the axes too.
    wall("aside", {2, 2}, {0.24f, 0.24f}, Layer::Wall);
    Engine::get().Frame(1.0f / 30);
    RaycastHit slant = Physics2D::Raycast({0, 0}, {1, 1}, 100);
    ASSERT_TRUE(slant);
    EXPECT_EQ(slant.gameObject()->name, "aside");
    EXPECT_NEAR(slant.distance, 1.88f * std::sqrt(2.0f), 1e-3);
}

TEST_P(Physics, SwitchedOffColliderMeetsNothingUntilSwitchedOn) {
    GameObject* w = wall("wall", {1, 0}, {0.24f, 0.24f});
    Engine::get().Frame(1.0f / 30);
    w->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Engine::get().Frame(1.0f / 30);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 100));
    w->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Engine::get().Frame(1.0f / 30);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 100));
}

TEST_P(Physics, RayCastMeetsTheSeamBetweenTouchingBoxesAndABoxAroundItsStart) {
    for (int i = 0; i < 6; ++i) wall("tile", {0.12f + 0.24f * i, 1.0f}, {0.24f, 0.24f});
    wall("around", {5, 5}, {0.5f, 0.5f});
    Engine::get().Frame(1.0f / 30);
    // Along the line where two tiles meet.
    RaycastHit seam = Physics2D::Raycast({0.48f, 0}, {0, 1}, 100);
    ASSERT_TRUE(seam);
    EXPECT_EQ(seam.gameObject()->name, "tile");
    EXPECT_NEAR(seam.distance, 0.88f, 1e-4);
    // Along the outer side of the first tile, with nothing beyond it.
    RaycastHit side = Physics2D::Raycast({0, 0}, {0, 1}, 100);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side.distance, 0.88f, 1e-4);
    RaycastHit inside = Physics2D::Raycast({5.1f, 5.1f}, {1, 0}, 100);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.gameObject()->name, "around");
    EXPECT_EQ(inside.distance, 0);
}

// A still trigger area lies in the flat list: a ray that passes over triggers sees the wall behind
// it, and once the area is switched off no ray meets it, even before the next step.
TEST_P(Physics, RaysPassOverStillTriggersWhenToldAndOverSwitchedOffBoxes) {
    GameObject* item = wall("item", {1, 0}, {0.24f, 0.24f}, Layer::Item);
    item->GetComponent<BoxCollider2D>()->setTrigger(true);
    wall("wall", {2, 0}, {0.24f, 0.24f});
    Engine::get().Frame(1.0f / 30);
    auto met = [](bool triggers) {
        RaycastHit hit = Engine::get().physics().raycast({0, 0}, {1, 0}, 10, Physics2D::kEveryLayer, triggers);
        return hit ? hit.gameObject()->name + " at " + std::to_string(hit.distance) : std::string("nothing");
    };
    EXPECT_EQ(met(true), "item at " + std::to_string(0.88f));
    EXPECT_EQ(met(false), "wall at " + std::to_string(1.88f));
    item->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(met(true), "wall at " + std::to_string(1.88f));
}

// A tank carries a meeting area beside its solid box: the area must not hold the tank where the
// solver would push it out of a wall (two tanks that overlap while one presses on the wall).
TEST_P(Physics, ATanksTriggerAreaDoesNotHoldItInsideAWall) {
    wall("wall", {0, 1.0f}, {3.0f, 0.24f});  // lower face at y = 0.88
    auto tank = [](const std::string& name, Vec2 at) {
        GameObject* t = CreateObject(name);
        t->transform().setPosition({at.x, at.y, 0});
        t->AddComponent<Rigidbody2D>();
        auto* solid = t->AddComponent<BoxCollider2D>();
        solid->setSize({0.46f, 0.46f});
        solid->setCategory(Layer::EnemyTank);
        auto* area = t->AddComponent<BoxCollider2D>();
        area->setSize({0.48f, 0.48f});
        area->setTrigger(true);
        area->setCategory(Layer::EnemyTrigger);
        area->setMask(Layer::EnemyTrigger);
        Engine::get().Awaken(t);
        return t;
    };
    GameObject* a = tank("a", {0, 0.60f});
    GameObject* b = tank("b", {0, 0.64f});  // overlapping a and pushing up into the wall
    b->AddComponent<Pusher>()->step = {0, 0.03f};
    for (int f = 0; f < 60; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_LE(b->transform().position().y - 0.03f, 0.88f - 0.23f + 0.01f);
    EXPECT_LE(a->transform().position().y, 0.88f - 0.23f + 0.01f);
}

namespace {
GameObject* solidTank(const std::string& name, Vec2 at, float mass = 1, std::uint16_t category = Layer::EnemyTank) {
    GameObject* t = CreateObject(name);
    t->transform().setPosition({at.x, at.y, 0});
    t->AddComponent<Rigidbody2D>()->mass = mass;
    auto* solid = t->AddComponent<BoxCollider2D>();
    solid->setSize({0.46f, 0.46f});
    solid->setCategory(category);
    Engine::get().Awaken(t);
    return t;
}

// A tank as the enemies are made: a solid box and a slightly larger meeting area that meets only
// the other tanks' meeting areas.
GameObject* meetingTank(const std::string& name, Vec2 at) {
    GameObject* t = solidTank(name, at);
    auto* area = t->AddComponent<BoxCollider2D>();
    area->setSize({0.48f, 0.48f});
    area->setTrigger(true);
    area->setCategory(Layer::EnemyTrigger);
    area->setMask(Layer::EnemyTrigger);
    t->AddComponent<ContactLog>();
    Engine::get().Awaken(t);
    return t;
}

// How deep a tank's solid box lies inside a box of walls (0 when clear of it).
float depthIn(GameObject* tank, Vec2 c, Vec2 size) {
    Vec3 p = tank->transform().position();
    float ox = size.x / 2 + 0.23f - std::fabs(p.x - c.x), oy = size.y / 2 + 0.23f - std::fabs(p.y - c.y);
    return ox > 0 && oy > 0 ? std::min(ox, oy) : 0.0f;
}
}  // namespace

// Two tanks that turn solid on top of each other (one sent onto a spawn point the other still
// holds) are parted without either being pushed into the walls around them.
TEST_P(Physics, TanksThatTurnSolidOnTopOfEachOtherArePartedWithoutEnteringWalls) {
    struct Wall { Vec2 c, size; std::uint16_t category = Layer::Wall; };
    struct Case {
        const char* name;
        Vec2 a, b;
        float massA, massB;
        Vec2 pushA;  // a frame's increment a keeps pressing with
        std::vector<Wall> walls;
        bool roomToPart;
    };
    const Wall rightEdge{{3.62f, 0}, {1.0f, 8.0f}};  // inner face at x = 3.12
    const Wall topEdge{{0, 3.62f}, {8.0f, 1.0f}};    // inner face at y = 3.12
    const Case cases[] = {
        {"beside the map's edge", {2.8902f, 0.48f}, {2.88f, 0.48f}, 1, 1, {}, {rightEdge}, true},
        {"in the map's corner", {2.88f, 2.8902f}, {2.8902f, 2.88f}, 1, 1, {}, {rightEdge, topEdge}, true},
        // A pocket one tank wide between brick and the edge, open above and below; the tank
        // already there presses on the brick.
        {"between brick and the edge", {2.87f, 0.48f}, {2.88f, 0.48f}, 1, 1, {-0.0225f, 0},
         {rightEdge, {{2.16f, 0.48f}, {0.96f, 0.48f}}}, true},
        // A brick row right above, water right below: the lane is exactly one tank high.
        {"in a lane of brick and water", {0.01f, 0}, {0, 0.005f}, 1, 1, {},
         {{{0, 0.36f}, {4.0f, 0.24f}}, {{0, -0.36f}, {4.0f, 0.24f}, Layer::Water}}, true},
        {"the heavy tank against the edge", {2.88f, 0.48f}, {2.87f, 0.48f}, 8, 1, {}, {rightEdge}, true},
        // A pocket one tank wide: nowhere to go, and neither is pushed into the walls.
        {"boxed in", {0.005f, 0}, {0, 0.003f}, 1, 1, {},
         {{{0, 0.36f}, {1.2f, 0.24f}}, {{0, -0.36f}, {1.2f, 0.24f}}, {{0.36f, 0}, {0.24f, 0.48f}}, {{-0.36f, 0}, {0.24f, 0.48f}}},
         false},
    };
    // Both turning solid at once, or the second while the first already stands there.
    for (bool together : {true, false})
    for (const Case& k : cases) {
        newWorld();
        for (const Wall& w : k.walls) wall("wall", w.c, w.size, w.category);
        GameObject* a = solidTank("a", k.a, k.massA);
        a->AddComponent<Pusher>()->step = k.pushA;
        GameObject* b = solidTank("b", k.b, k.massB);
        auto* bSolid = b->GetComponent<BoxCollider2D>();
        bSolid->SetEnabled(together);
        float worst = 0;
        for (int f = 0; f < 30; ++f) {
            if (f == 3) bSolid->SetEnabled(true);
            Engine::get().Frame(1.0f / 30);
            for (const Wall& w : k.walls) worst = std::max({worst, depthIn(a, w.c, w.size), depthIn(b, w.c, w.size)});
        }
        EXPECT_LE(worst, std::fabs(k.pushA.x) + 0.01f) << k.name << (together ? ", together" : ", one after the other");
        Vec3 pa = a->transform().position(), pb = b->transform().position();
        bool parted = std::fabs(pa.x - pb.x) > 0.45f || std::fabs(pa.y - pb.y) > 0.45f;
        EXPECT_EQ(parted, k.roomToPart) << k.name << ": a at " << pa.x << ", " << pa.y << "; b at " << pb.x << ", " << pb.y;
    }
}

// A crowd of tanks set down on top of one another comes apart, whatever the order they were made
// in and whichever way the crowd runs: the parting finds every pair that overlaps, also the pairs
// that a parting of another pair pushed together.
TEST_P(Physics, ACrowdOfTanksSetDownOnOneAnotherComesApart) {
    struct Case {
        const char* name;
        std::vector<Vec2> at;  // in the order the tanks are made
    };
    const Case cases[] = {
        {"a row, left to right", {{0, 0}, {0.3f, 0}, {0.6f, 0}, {0.9f, 0}, {1.2f, 0}}},
        {"a row, right to left", {{1.2f, 0}, {0.9f, 0}, {0.6f, 0}, {0.3f, 0}, {0, 0}}},
        {"a row, shuffled", {{0.6f, 0}, {0, 0}, {1.2f, 0}, {0.3f, 0}, {0.9f, 0}}},
        {"a column", {{0, 0.6f}, {0, 0}, {0, 1.2f}, {0, 0.3f}, {0, 0.9f}}},
        {"a diagonal with one far off", {{0.3f, 0.3f}, {5, 5}, {0, 0}, {0.6f, 0.6f}}},
    };
    for (const Case& k : cases) {
        newWorld();
        std::vector<GameObject*> tanks;
        for (std::size_t i = 0; i < k.at.size(); ++i) tanks.push_back(solidTank("t" + std::to_string(i), k.at[i]));
        for (int f = 0; f < 10; ++f) Engine::get().Frame(1.0f / 30);
        for (std::size_t i = 0; i < tanks.size(); ++i)
            for (std::size_t j = i + 1; j < tanks.size(); ++j) {
                Vec3 a = tanks[i]->transform().position(), b = tanks[j]->transform().position();
                float over = std::min(0.46f - std::fabs(a.x - b.x), 0.46f - std::fabs(a.y - b.y));
                EXPECT_LE(over, 0.001f) << k.name << ": t" << i << " and t" << j;
            }
    }
}

// A ray cast between steps meets a tank where the layer last put it: after a step, and after a
// frame in which time stood still and the tank was pushed out of a wall by position alone.
TEST_P(Physics, ARayMeetsATankWhereTheLayerLastPutIt) {
    wall("wall", {1.0f, 0}, {0.24f, 2.0f});  // left face at x = 0.88
    GameObject* tank = solidTank("tank", {0, 0});
    Engine::get().Frame(1.0f / 30);
    auto distance = [] {
        RaycastHit hit = Physics2D::Raycast({-2, 0}, {1, 0}, 10, Layer::EnemyTank);
        return hit ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 2 - 0.23f, 1e-4f);
    Time::setTimeScale(0);
    tank->transform().setPosition({0.8f, 0, 0});  // into the wall
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(tank->transform().position().x, 0.88f - 0.23f, 1e-4f);
    EXPECT_NEAR(distance(), 2 + 0.88f - 0.46f, 1e-4f);
    Time::setTimeScale(1);
}

// Rays cast between steps meet the tanks of the last step where it left them: one that came onto
// the ray, one that came into play, and not one that is gone.
TEST_P(Physics, ARayMeetsTheTanksOfTheLastStepOnly) {
    auto distance = [] {
        RaycastHit hit = Physics2D::Raycast({-2, 0}, {1, 0}, 10, Layer::EnemyTank);
        return hit ? hit.distance : -1.0f;
    };
    GameObject* a = solidTank("a", {0, 1});  // beside the ray
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(distance(), -1.0f);
    a->transform().setPosition({0, 0, 0});
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(distance(), 2 - 0.23f, 1e-4f);
    GameObject* b = solidTank("b", {-1, 0});
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(distance(), 1 - 0.23f, 1e-4f);
    Destroy(b);
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(distance(), 2 - 0.23f, 1e-4f);
}

// Rays cast between steps with different masks each meet the first moving box their own mask lets
// through, along an axis and off the axes.
TEST_P(Physics, RaysBetweenStepsMeetTheMovingBoxesTheirMasksLetThrough) {
    meetingTank("enemy", {2, 0});
    solidTank("player", {3, 0}, 1, Layer::PlayerTank);
    Engine::get().Frame(1.0f / 30);
    struct Case {
        Vec2 from, way;
        std::uint16_t mask;
        bool triggers;
        const char* met;  // nullptr: nothing
        float distance;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, Layer::EnemyTank, true, "enemy", 2 - 0.23f},
        {{0, 0}, {1, 0}, Layer::PlayerTank, true, "player", 3 - 0.23f},
        {{0, 0}, {1, 0}, Layer::EnemyTrigger, true, "enemy", 2 - 0.24f},
        {{0, 0}, {1, 0}, Layer::EnemyTrigger, false, nullptr, 0},
        {{4, 0}, {-1, 0}, Layer::EnemyTank, true, "enemy", 2 - 0.23f},
        {{2, -3}, {0, 1}, Layer::PlayerTank, true, nullptr, 0},
        {{0, -3}, {1, 1}, Layer::EnemyTank | Layer::PlayerTank, true, "player", 2.77f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        RaycastHit hit = Engine::get().physics().raycast(c.from, c.way, 10, c.mask, c.triggers);
        SCOPED_TRACE(std::to_string(c.mask) + " from " + std::to_string(c.from.x) + ", " + std::to_string(c.from.y));
        if (!c.met) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.gameObject()->name, c.met);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
}

// One tank pressing another against a wall: the one in front stays out of the wall and the one
// behind is stopped; in the open the heavier tank is pushed less.
TEST_P(Physics, ATankPushingAnotherNeverPressesItIntoAWall) {
    wall("wall", {1.0f, 0}, {0.24f, 2.0f});  // left face at x = 0.88
    GameObject* front = solidTank("front", {0.88f - 0.23f - 0.02f, 0});
    GameObject* back = solidTank("back", {0.88f - 0.23f - 0.5f, 0}, 8, Layer::PlayerTank);
    back->AddComponent<Pusher>()->step = {0.06f, 0};
    float worst = 0;
    for (int f = 0; f < 40; ++f) {
        Engine::get().Frame(1.0f / 30);
        worst = std::max(worst, depthIn(front, {1.0f, 0}, {0.24f, 2.0f}));
    }
    EXPECT_LE(worst, 0.01f);
    EXPECT_LE(back->transform().position().x, front->transform().position().x - 0.46f + 0.06f + 0.01f);

    newWorld();
    GameObject* light = solidTank("light", {0.4f, 0});
    GameObject* heavy = solidTank("heavy", {0, 0}, 8, Layer::PlayerTank);
    heavy->AddComponent<Pusher>()->step = {0.04f, 0};
    for (int f = 0; f < 10; ++f) Engine::get().Frame(1.0f / 30);
    heavy->GetComponent<Pusher>()->step = {0, 0};
    Engine::get().Frame(1.0f / 30);
    float pa = heavy->transform().position().x, pb = light->transform().position().x;
    EXPECT_NEAR(pb - pa, 0.46f, 0.01f);
    EXPECT_GT(pa, 0.25f) << "the heavy tank drove on, pushing the light one";
}

// A step that runs on while the game is paused is stopped by walls as any other, and no time
// passes for it: no trigger contact begins.
TEST_P(Physics, ABoxPushedWhileTimeStandsStillStaysOutOfWalls) {
    wall("wall", {1.0f, 0}, {0.24f, 2.0f});  // left face at x = 0.88
    wall("water", {0, 1.0f}, {2.0f, 0.24f}, Layer::Water);  // lower face at y = 0.88
    GameObject* area = wall("area", {0.6f, -0.6f}, {0.3f, 0.3f}, Layer::Item);
    area->GetComponent<BoxCollider2D>()->setTrigger(true);
    area->AddComponent<ContactLog>();
    Engine::get().Awaken(area);
    GameObject* box = solidTank("box", {0.4f, 0.2f}, 8, Layer::PlayerTank);
    box->AddComponent<ContactLog>();
    auto* push = box->AddComponent<Pusher>();
    Engine::get().Frame(1.0f / 30);
    Time::setTimeScale(0);
    float worst = 0;
    for (Vec2 step : {Vec2{0.06f, 0}, Vec2{0, 0.06f}, Vec2{0, -0.06f}}) {
        push->step = step;
        for (int f = 0; f < 20; ++f) {
            Engine::get().Frame(1.0f / 30);
            worst = std::max({worst, depthIn(box, {1.0f, 0}, {0.24f, 2.0f}), depthIn(box, {0, 1.0f}, {2.0f, 0.24f})});
        }
    }
    EXPECT_LE(worst, 0.001f);
    EXPECT_TRUE(g_contacts.empty()) << "no contact begins while time stands still";
    EXPECT_NEAR(box->transform().position().x, 0.88f - 0.23f, 0.002f);
    // Back in time, the box still on the near side of the wall.
    push->step = {0.06f, 0};
    Time::setTimeScale(1);
    for (int f = 0; f < 20; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_LT(box->transform().position().x, 0.88f - 0.23f + 0.07f);
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"area>box", "box>area"}));
}

namespace {
// Where a ray from the origin along +x first meets a wall: its distance, or -1 when it meets none.
float wallAhead(float y = 0) {
    RaycastHit hit = Physics2D::Raycast({0, y}, {1, 0}, 100, Layer::Wall);
    return hit ? hit.distance : -1.0f;
}

GameObject* shell(const std::string& name, Vec2 at, Vec2 velocity) {
    GameObject* s = CreateObject(name);
    s->transform().setPosition({at.x, at.y, 0});
    s->AddComponent<Rigidbody2D>()->setVelocity(velocity);
    auto* c = s->AddComponent<BoxCollider2D>();
    c->setSize({0.06f, 0.06f});
    c->setTrigger(true);
    c->setCategory(Layer::PlayerShell);
    s->AddComponent<ContactLog>();
    Engine::get().Awaken(s);
    return s;
}
}  // namespace

// Walls are not read every step: a wall is found where its last change put it, whether the change
// was its own, its parent's, its switching off and on, or its end among many other walls.
TEST_P(Physics, AWallIsMetWhereItsLastChangePutIt) {
    GameObject* row = CreateObject("row");
    GameObject* w = CreateObject("wall", row);
    w->transform().setPosition({1, 0, 0});
    auto* c = w->AddComponent<BoxCollider2D>();
    c->setSize({0.24f, 0.24f});
    c->setCategory(Layer::Wall);
    // A column of many walls, one on each row further up (the upper ones beyond the cells).
    std::vector<GameObject*> column;
    for (int i = 0; i < 150; ++i) column.push_back(wall("column", {1, 1.0f + i * 0.24f}, {0.24f, 0.24f}));
    Engine::get().Awaken(row);
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(wallAhead(), 0.88f, 1e-4);

    struct Step { const char* change; std::function<void()> make; float distance; };
    const Step steps[] = {
        {"the wall moved", [&] { w->transform().setPosition({2, 0, 0}); }, 1.88f},
        {"its parent moved", [&] { row->transform().setPosition({1, 0, 0}); }, 2.88f},
        {"its parent switched off", [&] { row->SetActive(false); }, -1},
        {"its parent switched on", [&] { row->SetActive(true); }, 2.88f},
        {"the wall destroyed", [&] { Destroy(w); }, -1},
    };
    for (const Step& s : steps) {
        s.make();
        Engine::get().Frame(1.0f / 30);
        if (s.distance < 0) EXPECT_LT(wallAhead(), 0) << s.change;
        else EXPECT_NEAR(wallAhead(), s.distance, 1e-4) << s.change;
    }
    // One wall of the column gone leaves the others in place.
    Destroy(column[20]);
    Engine::get().Frame(1.0f / 30);
    EXPECT_LT(wallAhead(1.0f + 20 * 0.24f), 0);
    for (int i : {0, 19, 21, 149}) EXPECT_NEAR(wallAhead(1.0f + i * 0.24f), 0.88f, 1e-4) << "row " << i;
}

// A tank that stands still costs the solver nothing, yet a wall that comes onto it (made, switched
// on or moved there) pushes it out at the next step, as it would push a tank that moves.
TEST_P(Physics, AWallThatComesOntoAStandingTankPushesItOut) {
    struct Case { const char* how; int kind; };
    for (const Case& k : {Case{"made", 0}, Case{"switched on", 1}, Case{"moved there", 2}}) {
        newWorld();
        GameObject* tank = solidTank("tank", {0, 0});
        GameObject* w = nullptr;
        if (k.kind == 1) {
            w = wall("wall", {0.3f, 0}, {0.24f, 1.0f});
            w->GetComponent<BoxCollider2D>()->SetEnabled(false);
        } else if (k.kind == 2) {
            w = wall("wall", {3, 0}, {0.24f, 1.0f});
        }
        for (int f = 0; f < 30; ++f) Engine::get().Frame(1.0f / 30);
        if (k.kind == 0) w = wall("wall", {0.3f, 0}, {0.24f, 1.0f});
        if (k.kind == 1) w->GetComponent<BoxCollider2D>()->SetEnabled(true);
        if (k.kind == 2) w->transform().setPosition({0.3f, 0, 0});
        for (int f = 0; f < 3; ++f) Engine::get().Frame(1.0f / 30);
        EXPECT_LT(depthIn(tank, {0.3f, 0}, {0.24f, 1.0f}), 0.002f) << k.how;
        EXPECT_LT(tank->transform().position().x, 0) << k.how;
    }
}

// The layer keeps its own copies of a collider's trigger flag, category and mask: a change made
// after the collider was taken in counts from the next step, for rays, walls, tanks and shells.
TEST_P(Physics, ACollidersSettingsChangedAfterItWasTakenInCountFromTheNextStep) {
    struct Case {
        const char* change;
        std::function<void(BoxCollider2D& wall, BoxCollider2D& tank, BoxCollider2D& shell)> make;
        bool raySeesWall, tankHeld, shellMeetsWall;
    };
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&) {}, true, true, true},
        {"the wall's category", [](auto& w, auto&, auto&) { w.setCategory(Layer::Item); }, false, true, true},
        {"the wall's mask", [](auto& w, auto&, auto&) { w.setMask(Layer::PlayerShell); }, true, false, true},
        {"the wall made a trigger", [](auto& w, auto&, auto&) { w.setTrigger(true); }, true, false, true},
        {"the tank's mask", [](auto&, auto& t, auto&) { t.setMask(Layer::PlayerShell); }, true, false, true},
        {"the shell's mask", [](auto&, auto&, auto& s) { s.setMask(Layer::EnemyTank); }, true, true, false},
    };
    for (const Case& k : cases) {
        newWorld();
        g_contacts.clear();
        GameObject* w = wall("wall", {1, 0}, {0.24f, 4.0f});
        GameObject* tank = solidTank("tank", {0, 1});
        tank->AddComponent<Pusher>()->step = {0.04f, 0};
        Engine::get().Awaken(tank);
        GameObject* s = shell("shell", {-3, -1}, {0, 0});
        for (int f = 0; f < 3; ++f) Engine::get().Frame(1.0f / 30);
        k.make(*w->GetComponent<BoxCollider2D>(), *tank->GetComponent<BoxCollider2D>(), *s->GetComponent<BoxCollider2D>());
        s->GetComponent<Rigidbody2D>()->setVelocity({6, 0});
        for (int f = 0; f < 45; ++f) Engine::get().Frame(1.0f / 30);
        RaycastHit ray = Physics2D::Raycast({0, -1.5f}, {1, 0}, 100, Layer::Wall);
        EXPECT_EQ(ray && ray.gameObject() == w, k.raySeesWall) << k.change;
        EXPECT_EQ(tank->transform().position().x < 0.88f, k.tankHeld) << k.change;
        EXPECT_EQ(!g_contacts.empty(), k.shellMeetsWall) << k.change;
    }
}

// A box's size and offset changed after it was taken in count from the next step, though its
// object never moved.
TEST_P(Physics, ABoxResizedOrShiftedInPlaceIsMetAsItNowStands) {
    struct Case { const char* change; bool moving; std::function<void(BoxCollider2D&)> make; float distance; };
    const Case cases[] = {
        {"a wall made wider", false, [](BoxCollider2D& c) { c.setSize({0.48f, 0.24f}); }, 0.76f},
        {"a wall's box shifted", false, [](BoxCollider2D& c) { c.setOffset({0.24f, 0}); }, 1.12f},
        {"a tank made wider", true, [](BoxCollider2D& c) { c.setSize({0.92f, 0.46f}); }, 0.54f},
        {"a tank's box shifted", true, [](BoxCollider2D& c) { c.setOffset({-0.24f, 0}); }, 0.64f},
    };
    for (const Case& k : cases) {
        newWorld();
        GameObject* o = k.moving ? solidTank("tank", {1, 0}) : wall("wall", {1, 0}, {0.24f, 0.24f});
        if (k.moving) o->GetComponent<BoxCollider2D>()->setSize({0.24f, 0.24f});
        for (int f = 0; f < 3; ++f) Engine::get().Frame(1.0f / 30);
        k.make(*o->GetComponent<BoxCollider2D>());
        Engine::get().Frame(1.0f / 30);
        RaycastHit ray = Physics2D::Raycast({0, 0}, {1, 0}, 100);
        ASSERT_TRUE(ray) << k.change;
        EXPECT_NEAR(ray.distance, k.distance, 1e-4) << k.change;
    }
}

// Shells fly by their velocities, meet one another, follow a script that sets them down elsewhere,
// and rays that look at trigger areas see them.
TEST_P(Physics, ShellsFlyMeetOneAnotherAndAreSeenByRays) {
    GameObject* a = shell("a", {0, 0}, {3, 0});
    GameObject* b = shell("b", {2, 0}, {-3, 0});
    GameObject* lone = shell("lone", {0, 5}, {0, 1.5f});
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(lone->transform().position().y, 5.05f, 1e-4);
    RaycastHit seen = Physics2D::Raycast({0, 4}, {0, 1}, 10);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen.gameObject()->name, "lone");
    EXPECT_FALSE(Engine::get().physics().raycast({0, 4}, {0, 1}, 10, Physics2D::kEveryLayer, false));
    for (int f = 0; f < 15 && g_contacts.empty(); ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"a>b", "b>a"}));
    EXPECT_NEAR(a->transform().position().x + 0.03f, b->transform().position().x - 0.03f, 0.01f);
    lone->transform().setPosition({7, 7, 0});
    Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(lone->transform().position().x, 7, 1e-4);
    EXPECT_NEAR(lone->transform().position().y, 7.05f, 1e-4);
}

// A shell stopped by a wall in a step is met where it stopped by a shell swept after it in the
// same step, not where its velocity would have taken it.
TEST_P(Physics, AShellStoppedInAStepIsMetWhereItStoppedByTheShellsSweptAfterIt) {
    wall("piece", {1.0f, 0}, {0.12f, 0.48f});  // left face at x = 0.94
    // One step of a sixtieth: a would end at x = 1.0 and stops at about 0.91; b crosses y = 0 at
    // x = 0.9 and ends clear of a's path.
    shell("a", {0.8f, 0}, {12, 0});
    shell("b", {0.9f, -0.1f}, {0, 12});
    Engine::get().Frame(1.0f / 60);
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"a>piece", "a>b", "b>a"}));
}

// A tank that drives into the corner of a wall goes round it when the corner overlaps it by no
// more than the step it came in by, and is stopped when the corner overlaps it by more.
TEST_P(Physics, ATankDrivingIntoACornerSlidesRoundItUnlessTheCornerIsDeeperThanItsStep) {
    struct Case { float overlap; bool passes; };
    for (const Case& k : {Case{0.03f, true}, Case{0.04f, true}, Case{0.08f, false}}) {
        newWorld();
        // The wall's bottom face lies on the tank's top face; its right face overlap inside the tank's left.
        wall("wall", {-0.23f + k.overlap - 0.12f, 0.23f + 0.12f}, {0.24f, 0.24f});
        GameObject* tank = solidTank("tank", {0, 0});
        tank->AddComponent<Pusher>()->step = {0, 0.04f};
        Engine::get().Awaken(tank);
        for (int f = 0; f < 20; ++f) Engine::get().Frame(1.0f / 30);
        Vec3 p = tank->transform().position();
        if (k.passes) {
            EXPECT_GT(p.y, 0.5f) << k.overlap;
            EXPECT_NEAR(p.x, k.overlap, 1e-3) << k.overlap;
        } else {
            EXPECT_LT(p.y, 0.05f) << k.overlap;
            EXPECT_NEAR(p.x, 0, 1e-4) << k.overlap;
        }
    }
}

// What moves by velocity rather than by its script: a tank is stopped by a wall and loses the part
// of its velocity that went into it.
TEST_P(Physics, ABodyMovingByVelocityIsStoppedByAWall) {
    wall("wall", {1, 0}, {0.24f, 2.0f});  // left face at x = 0.88
    GameObject* tank = solidTank("tank", {0, 0});
    tank->GetComponent<Rigidbody2D>()->setVelocity({3, 0.5f});
    for (int f = 0; f < 30; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_NEAR(tank->transform().position().x, 0.88f - 0.23f, 2e-3);
    EXPECT_EQ(tank->GetComponent<Rigidbody2D>()->velocity().x, 0);
    EXPECT_NEAR(tank->GetComponent<Rigidbody2D>()->velocity().y, 0.5f, 1e-4);
}

// A wall that comes into the way of a shell or a tank, or leaves it, close before them and after
// they set off, is met, or not met, all the same.
TEST_P(Physics, AWallThatComesIntoOrLeavesTheWayAfterAShellOrATankSetOffCounts) {
    const Vec2 shellWall{0.34f, 0}, tankWall{0.04f, 2};  // left faces 0.22 and -0.08
    for (bool made : {true, false}) {
        newWorld();
        g_contacts.clear();
        std::vector<GameObject*> walls;
        auto build = [&] {
            walls = {wall("wall", shellWall, {0.24f, 0.24f}), wall("wall", tankWall, {0.24f, 0.24f})};
        };
        wall("far", {5, 5}, {0.24f, 0.24f});  // walls stand from the start
        if (!made) build();
        GameObject* s = shell("shell", {0, 0}, {1.5f, 0});
        GameObject* tank = solidTank("tank", {-0.4f, 2});
        tank->AddComponent<Pusher>()->step = {0.02f, 0};
        Engine::get().Awaken(tank);
        for (int f = 0; f < 2; ++f) Engine::get().Frame(1.0f / 30);  // both have looked round by now
        if (made) build();
        else for (GameObject* w : walls) Destroy(w);
        for (int f = 0; f < 40; ++f) Engine::get().Frame(1.0f / 30);
        const char* change = made ? "made" : "destroyed";
        EXPECT_EQ(g_contacts.size(), made ? 1u : 0u) << change;
        if (made) {
            EXPECT_LT(s->transform().position().x, 0.22f) << change;
            // After the step, before this frame's push.
            EXPECT_NEAR(tank->transform().position().x - 0.02f, -0.08f - 0.23f, 2e-3) << change;
        } else {
            EXPECT_GT(tank->transform().position().x, 0.3f) << change;
        }
    }
}

// The cells hold the solid still boxes on their lines as the last step left them: two in one cell,
// one of them gone, one moved off the lines (met all the same, from the flat list).
TEST(PhysicsCells, HoldWhatStandsInThemAsTheLastStepLeftIt) {
    Engine::get().Reset();
    PhysicsWorld& world = Engine::get().physics();
    world.setGrid({0, 0}, 0.06f, 8, 8);
    GameObject* brick = wall("brick", {0.12f, 0.12f}, {0.24f, 0.24f});
    GameObject* rock = wall("rock", {0.18f, 0.12f}, {0.12f, 0.24f}, Layer::Water);  // over the brick's right half
    GameObject* area = wall("area", {0.36f, 0.36f}, {0.12f, 0.12f});
    area->GetComponent<BoxCollider2D>()->setTrigger(true);
    Engine::get().Frame(1.0f / 30);
    auto holds = [&](Vec2 p, std::uint16_t mask) {
        GridCell c;
        return world.cellAt(p, c) && world.cellHolds(c, mask);
    };
    EXPECT_TRUE(holds({0.03f, 0.03f}, Layer::Wall));
    EXPECT_FALSE(holds({0.03f, 0.03f}, Layer::Water));
    EXPECT_TRUE(holds({0.21f, 0.21f}, Layer::Wall | Layer::Water));
    EXPECT_FALSE(holds({0.39f, 0.39f}, Physics2D::kEveryLayer)) << "a trigger area stands in no cell";
    Destroy(brick);
    Engine::get().Frame(1.0f / 30);
    EXPECT_FALSE(holds({0.03f, 0.03f}, Physics2D::kEveryLayer));
    EXPECT_TRUE(holds({0.21f, 0.21f}, Layer::Water));
    EXPECT_FALSE(holds({0.21f, 0.21f}, Layer::Wall));
    rock->transform().setPosition({0.2f, 0.12f, 0});  // off the lines
    Engine::get().Frame(1.0f / 30);
    EXPECT_FALSE(holds({0.21f, 0.21f}, Physics2D::kEveryLayer));
    RaycastHit hit = Physics2D::Raycast({0, 0.12f}, {1, 0}, 1, Layer::Water);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 0.14f, 1e-4);
    GridCell off;
    EXPECT_FALSE(world.cellAt({-0.01f, 0.1f}, off));
    Engine::get().Reset();
}

// A tank whose solid box is switched off is neither held by walls nor parted from other tanks
// while it is off, and both from the step it is switched on again.
TEST_P(Physics, ATankWithItsSolidBoxSwitchedOffMeetsNoWallOrTankUntilSwitchedOn) {
    wall("wall", {1.0f, 0}, {0.24f, 2.0f});  // left face at x = 0.88
    GameObject* ghost = solidTank("ghost", {0, 0});
    GameObject* other = solidTank("other", {0, 1.0f});
    Engine::get().Frame(1.0f / 30);
    auto* solid = ghost->GetComponent<BoxCollider2D>();
    solid->SetEnabled(false);
    Engine::get().Frame(1.0f / 30);
    ghost->transform().setPosition({0.8f, 0, 0});  // into the wall
    other->transform().setPosition({0.5f, 0.1f, 0});  // onto the ghost, clear of the wall
    Engine::get().Frame(1.0f / 30);
    EXPECT_FLOAT_EQ(ghost->transform().position().x, 0.8f) << "held by the wall while switched off";
    EXPECT_FLOAT_EQ(other->transform().position().y, 0.1f) << "parted while switched off";
    solid->SetEnabled(true);
    Engine::get().Frame(1.0f / 30);
    EXPECT_LE(ghost->transform().position().x, 0.88f - 0.23f + 1e-4f);
    Vec3 a = ghost->transform().position(), b = other->transform().position();
    EXPECT_TRUE(std::fabs(a.x - b.x) >= 0.46f - 1e-3f || std::fabs(a.y - b.y) >= 0.46f - 1e-3f);
}

// Walls of the flat list, each in the way of a tank driving up to it: one goes, which puts another
// in its place in the list, or a new grid takes them all into its cells before it goes. The tank
// before the wall that went drives on; the others are stopped where their walls stand.
TEST(PhysicsFlatList, AWallThatGoesOrIsFiledAnewIsMetOnlyWhereItNowStands) {
    for (bool newGrid : {false, true}) {
        Engine::get().Reset();
        std::vector<GameObject*> walls, tanks;
        for (int i = 0; i < 3; ++i) {
            walls.push_back(wall("wall", {static_cast<float>(i), 1.0f}, {0.24f, 0.24f}));  // lower face at y = 0.88
            tanks.push_back(solidTank("tank", {static_cast<float>(i), 0}));
            tanks.back()->AddComponent<Pusher>()->step = {0, 0.04f};
            Engine::get().Awaken(tanks.back());
        }
        Engine::get().Frame(1.0f / 30);
        if (newGrid) Engine::get().physics().setGrid({-8, -8}, 0.01f, 1600, 1600);
        Destroy(walls[0]);
        for (int f = 0; f < 40; ++f) Engine::get().Frame(1.0f / 30);
        const char* how = newGrid ? "filed anew" : "in the flat list";
        EXPECT_GT(tanks[0]->transform().position().y, 1.5f) << how;
        for (int i = 1; i < 3; ++i) EXPECT_LE(tanks[i]->transform().position().y - 0.04f, 0.88f - 0.23f + 1e-3f) << how << ", tank " << i;
    }
    Engine::get().Reset();
}

// A wall gone leaves its place in the flat list to the last one, a wall moved is filed again at
// its end: shells flying at each place meet only the walls where they now stand.
TEST(PhysicsFlatList, ShellsMeetTheWallsOfTheFlatListWhereTheyNowStand) {
    Engine::get().Reset();
    g_contacts.clear();
    std::vector<GameObject*> walls;
    for (int i = 0; i < 4; ++i) walls.push_back(wall("wall" + std::to_string(i), {static_cast<float>(i), 1.0f}, {0.24f, 0.24f}));
    Engine::get().Frame(1.0f / 30);
    Destroy(walls[0]);
    walls[1]->transform().setPosition({5.0f, 1.0f, 0});
    for (int i = 0; i < 6; ++i) {
        GameObject* shell = CreateObject("shell" + std::to_string(i));
        shell->transform().setPosition({static_cast<float>(i), 0, 0});
        auto* c = shell->AddComponent<BoxCollider2D>();
        c->setSize({0.06f, 0.06f});
        c->setTrigger(true);
        c->setCategory(Layer::PlayerShell);
        c->setMask(Layer::Wall);
        shell->AddComponent<Rigidbody2D>()->setVelocity({0, 3});
        shell->AddComponent<ContactLog>();
        Engine::get().Awaken(shell);
    }
    for (int f = 0; f < 30; ++f) Engine::get().Frame(1.0f / 30);
    std::sort(g_contacts.begin(), g_contacts.end());
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"shell2>wall2", "shell3>wall3", "shell5>wall1"}));
    Engine::get().Reset();
}

// A row of tanks, each far lighter than the one before it, the first two set down on each other and
// each of the others a hair clear of the one before: parting the first pair pushes the second tank
// into the third, and so on down the row. One step parts them all: a pair that a parting pushed
// together is tried in the same step, though it was clear when the step began.
TEST_P(Physics, APartingThatPushesATankIntoAnotherIsFollowedDownTheRowInOneStep) {
    std::vector<GameObject*> row;
    float x = 0, mass = 1;
    for (int i = 0; i < 12; ++i) {
        row.push_back(solidTank("t" + std::to_string(i), {x, 0}, mass));
        x += i == 0 ? 0.30f : 0.47f;
        mass /= 1000;
    }
    Engine::get().Frame(1.0f / 60);
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        float gap = row[i + 1]->transform().position().x - row[i]->transform().position().x;
        EXPECT_GE(gap, 0.46f - 1e-3f) << "t" << i << " and t" << i + 1;
    }
}

// Tanks that stand still are parted as soon as something else lets or makes them: two boxed in on
// each other, once a wall of the box goes; two side by side, once one's solid box grows into the
// other's.
TEST_P(Physics, StandingTanksArePartedOnceAWallGoesOrABoxGrows) {
    std::vector<GameObject*> walls;
    for (auto [c, size] : {std::pair{Vec2{0, 0.36f}, Vec2{1.2f, 0.24f}}, {{0, -0.36f}, {1.2f, 0.24f}},
                           {{0.36f, 0}, {0.24f, 0.48f}}, {{-0.36f, 0}, {0.24f, 0.48f}}})
        walls.push_back(wall("wall", c, size));
    GameObject* a = solidTank("a", {0.005f, 0});
    GameObject* b = solidTank("b", {0, 0.003f});
    for (int f = 0; f < 5; ++f) Engine::get().Frame(1.0f / 30);
    ASSERT_LT(std::fabs(a->transform().position().x - b->transform().position().x), 0.45f) << "boxed in, no room to part";
    Destroy(walls[2]);  // the right-hand wall
    for (int f = 0; f < 5; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_GE(std::fabs(a->transform().position().x - b->transform().position().x), 0.46f - 1e-3f) << "once a wall went";

    newWorld();
    GameObject* left = solidTank("left", {0, 0});
    GameObject* right = solidTank("right", {0.46f, 0});  // touching
    for (int f = 0; f < 5; ++f) Engine::get().Frame(1.0f / 30);
    right->GetComponent<BoxCollider2D>()->setSize({0.56f, 0.56f});
    for (int f = 0; f < 5; ++f) Engine::get().Frame(1.0f / 30);
    EXPECT_GE(right->transform().position().x - left->transform().position().x, 0.51f - 1e-3f) << "once a box grew";
}

// Tanks standing still meet the others' meeting areas they overlap, each pair once to both sides,
// whichever was made first; a solid box of the meeting areas' own layers is met as well, and two
// areas of one tank never meet each other. At the edge of touching, the rounding of the test from
// one side may differ from the other's: the pair meets when either side's test says so.
TEST_P(Physics, StandingTanksMeetingAreasMeetEveryOverlappingOneOnce) {
    GameObject* post = solidTank("post", {3.0f, 0}, 1, Layer::EnemyTrigger);  // solid, made first
    post->GetComponent<BoxCollider2D>()->setMask(Layer::EnemyTrigger);
    post->AddComponent<ContactLog>();
    meetingTank("a", {0, 0});
    meetingTank("b", {0.47f, 0});   // overlaps a
    meetingTank("c", {0.94f, 0});   // overlaps b, touches nothing of a
    GameObject* next = meetingTank("next", {1.42f, 0});  // only touches c
    GameObject* twin = meetingTank("twin", {2.6f, 0});  // overlaps the post
    auto* second = twin->AddComponent<BoxCollider2D>();  // a second area of its own over the first
    second->setSize({0.3f, 0.3f});
    second->setTrigger(true);
    second->setCategory(Layer::EnemyTrigger);
    second->setMask(Layer::EnemyTrigger);
    Engine::get().Awaken(twin);
    meetingTank("edge", {-0.83f, 2});
    meetingTank("hair", {-0.3501f, 2});  // met by its own test of edge alone
    Engine::get().Frame(1.0f / 60);
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"post>twin", "twin>post", "a>b", "b>a", "b>c", "c>b", "edge>hair", "hair>edge"}));
    g_contacts.clear();
    next->transform().setPosition({1.41f, 0, 0});
    Engine::get().Frame(1.0f / 60);
    EXPECT_EQ(g_contacts, (std::vector<std::string>{"c>next", "next>c"}));
}
