// The base and its walls: the brick ring and the rock ring around the base, the rock period, the
// wall rebuilt whole, and the base exploding once.
#include <cmath>
#include <string>
#include <vector>

#include "vocabulary/collision_layers.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "stage/game_manager.h"
#include "vocabulary/map_game.h"
#include "sound/sound_manager.h"
#include "stage/stage_templates.h"
#include "terrain/main_house.h"
#include "terrain/terrain_templates.h"
#include "test_support.h"

namespace {
struct BaseScene {
    MainHouse* house = nullptr;
    GameManager* gm = nullptr;
    SoundManager* sounds = nullptr;
};

// A map of the given tile width, the sound cues, a stage controller and the base at `at`; extra
// objects are made by `more` after the base.
BaseScene loadBaseScene(Vec2 at, float tileWidth, float rockTime, std::function<void()> more = nullptr) {
    Engine::get().RegisterScene("Base Test", [=](const std::string&) {
        CreateObject("Main Camera")->AddComponent<Camera>()->orthographicSize = 3.3f;
        CreateObject("Map")->AddComponent<MapGame>()->titleWidth = tileWidth;
        GameObject* sounds = CreateObject("Sounds");
        sounds->AddComponent<AudioSource>();
        sounds->AddComponent<SoundManager>()->useStandardClips();
        GameObject* base = CreateObject("MainHouse");
        base->transform().setPosition({at.x, at.y, 0});
        buildBase(*base, rockTime);
        auto* gm = CreateObject("GameManager")->AddComponent<GameManager>();
        gm->gameOverLable = gameOverLabelTemplate();
        if (more) more();
    });
    Engine::get().LoadSceneNow("Base Test");
    BaseScene s;
    s.house = FindObjectOfType<MainHouse>();
    s.gm = FindObjectOfType<GameManager>();
    s.sounds = FindObjectOfType<SoundManager>();
    return s;
}

std::vector<GameObject*> piecesOf(MainHouseWall* wall) {
    std::vector<GameObject*> out;
    if (!wall) return out;
    for (Transform* t : wall->transform().children()) out.push_back(t->gameObject());
    return out;
}

int countTagged(const std::vector<GameObject*>& pieces, const std::string& tag) {
    int n = 0;
    for (GameObject* p : pieces) n += p->tag == tag;
    return n;
}

int countNamed(const std::string& name) {
    int n = 0;
    for (GameObject* o : allObjects()) n += o->name == name && !o->isPendingDestroy();
    return n;
}

Vec2 offsetFrom(GameObject* piece, Vec2 centre) { return piece->transform().position().xy() - centre; }

// A piece stands at `want` from the base's centre.
void expectOffset(GameObject* piece, Vec2 centre, Vec2 want, const char* what) {
    Vec2 got = offsetFrom(piece, centre);
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

// The pieces' boxes, in tiles around the centre, must close the ring: inside the outer bounds of
// +-2.25 by +-2 tiles, clear of the base's +-1.25 by +-1, no two overlapping, and together as large
// as the ring (18 - 5 = 13 square tiles), so that no gap is left.
void expectClosedRing(const std::vector<GameObject*>& pieces, Vec2 centre, float w, const std::string& what) {
    struct Box { float x0, y0, x1, y1; };
    std::vector<Box> boxes;
    float area = 0;
    for (GameObject* p : pieces) {
        auto* c = p->GetComponent<BoxCollider2D>();
        ASSERT_NE(c, nullptr) << what;
        Vec2 m = (c->worldCenter() - centre) / w, h = c->worldHalfExtents() / w;
        Box b{m.x - h.x, m.y - h.y, m.x + h.x, m.y + h.y};
        EXPECT_GE(b.x0, -2.25f - 1e-4f) << what;
        EXPECT_LE(b.x1, 2.25f + 1e-4f) << what;
        EXPECT_GE(b.y0, -2.0f - 1e-4f) << what;
        EXPECT_LE(b.y1, 2.0f + 1e-4f) << what;
        bool clearOfBase = b.x1 <= -1.25f + 1e-4f || b.x0 >= 1.25f - 1e-4f || b.y1 <= -1.0f + 1e-4f || b.y0 >= 1.0f - 1e-4f;
        EXPECT_TRUE(clearOfBase) << what << ": a piece at (" << m.x << ", " << m.y << ") covers the base";
        for (const Box& o : boxes) {
            float ox = std::min(b.x1, o.x1) - std::max(b.x0, o.x0), oy = std::min(b.y1, o.y1) - std::max(b.y0, o.y0);
            EXPECT_FALSE(ox > 1e-3f && oy > 1e-3f) << what << ": two pieces overlap near (" << m.x << ", " << m.y << ")";
        }
        boxes.push_back(b);
        area += (b.x1 - b.x0) * (b.y1 - b.y0);
    }
    EXPECT_NEAR(area, 13.0f, 1e-3f) << what;
}

// Asks for a rock wall in the frame in which the base has just made a new wall object, before
// that object's start (the base's Update runs before this one's: it was made first).
class RockInTheSameFrame : public Script {
public:
    MainHouse* house = nullptr;
    bool armed = false, done = false;
    void Update() override {
        MainHouseWall* w = house ? house->currentWall() : nullptr;
        if (armed && !done && w && !w->started()) {
            house->createRockWall();
            done = true;
        }
    }
};
}  // namespace

class BaseTest : public EngineTest {};

TEST_F(BaseTest, WallPiecesStandAtTheTablesOffsetsAndCloseTheRing) {
    struct Case { float tileWidth; Vec2 base; Vec2 brick1; Vec2 brickHouse9; Vec2 rock1; Vec2 rockHouse4; };
    const Case cases[] = {
        {0.24f, {0, 0}, {-0.36f, -0.12f}, {-0.15f, 0.42f}, {-0.42f, -0.12f}, {-0.15f, 0.36f}},
        {0.30f, {1.2f, -2.1f}, {-0.45f, -0.15f}, {-0.1875f, 0.525f}, {-0.525f, -0.15f}, {-0.1875f, 0.45f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile width " + std::to_string(c.tileWidth));
        BaseScene s = loadBaseScene(c.base, c.tileWidth, 15);
        frames(1);
        auto bricks = piecesOf(s.house->currentWall());
        ASSERT_EQ(bricks.size(), 24u);
        EXPECT_EQ(countTagged(bricks, "Brick"), 24);
        expectOffset(bricks[0], c.base, c.brick1, "brick 1");
        expectOffset(bricks[8], c.base, c.brickHouse9, "brick 9");
        // The pieces are made at the standard tile's size; on the standard map they close the ring.
        if (c.tileWidth == 0.24f) expectClosedRing(bricks, c.base, c.tileWidth, "brick wall");

        s.house->createRockWall();
        auto all = piecesOf(s.house->currentWall());
        ASSERT_EQ(all.size(), 36u);
        std::vector<GameObject*> rocks(all.begin() + 24, all.end());
        EXPECT_EQ(countTagged(rocks, "Rock"), 12);
        expectOffset(rocks[0], c.base, c.rock1, "rock 1");
        expectOffset(rocks[3], c.base, c.rockHouse4, "rock 4");
        if (c.tileWidth == 0.24f) expectClosedRing(rocks, c.base, c.tileWidth, "rock wall");
        frames(1);  // the physics layer takes in the new pieces before the scene goes
    }
}

TEST_F(BaseTest, RockWallAskedForBeforeANewWallStartsIsLaidAtTheMapsTileWidth) {
    const float w = 0.3f;  // not the default, so a wall that missed the map would show it
    RockInTheSameFrame* asker = nullptr;
    BaseScene s = loadBaseScene({0.6f, -1.2f}, w, 0.5f, [&] { asker = CreateObject("Asker")->AddComponent<RockInTheSameFrame>(); });
    asker->house = s.house;
    frames(1);
    s.house->createRockWall();
    asker->armed = true;
    frames(20);  // the period ends after 0.5 s; the new wall gets its rock wall in that same frame
    ASSERT_TRUE(asker->done);
    frames(1);
    auto pieces = piecesOf(s.house->currentWall());
    ASSERT_EQ(pieces.size(), 36u) << "12 rock pieces asked for before the start, then the 24 bricks of the start";
    EXPECT_EQ(countTagged(pieces, "Rock"), 12);
    GameObject* firstRock = nullptr;
    for (GameObject* p : pieces)
        if (p->tag == "Rock") { firstRock = p; break; }
    ASSERT_NE(firstRock, nullptr);
    expectOffset(firstRock, {0.6f, -1.2f}, {-1.75f * w, -0.5f * w}, "rock 1");
}

TEST_F(BaseTest, ExplodesOnceUnderTwoBlasts) {
    BaseScene s = loadBaseScene({0, -2.64f}, 0.24f, 15);
    frames(1);
    takeLog();
    // Two blasts touching the base in one step each send it the message.
    s.house->gameObject()->SendMessage("Explore");
    s.house->gameObject()->SendMessage("Explore");
    frames(1);
    s.house->gameObject()->SendMessage("Explore");
    frames(1);
    std::string log = takeLog();
    EXPECT_EQ(countOf(log, "MainHouse explore!"), 1);
    EXPECT_EQ(countOf(log, "GAME OVER!"), 1) << "one MissionFail";
    EXPECT_EQ(countNamed("TankExplosion"), 1) << "one explosion effect";
    EXPECT_EQ(countNamed("GameOverLabel"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("isGameSuccess"), "FALSE");
    int played = 0;
    for (const std::string& clip : s.sounds->source()->played()) played += clip == "main_house";
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(s.house->exploded());
    EXPECT_EQ(s.house->gameObject()->GetComponent<SpriteRenderer>()->sprite, "base_destroyed");
}

TEST_F(BaseTest, SecondRockItemRestartsThePeriodAndAddsASecondSet) {
    BaseScene s = loadBaseScene({0, 0}, 0.24f, 2.0f);
    frames(1);
    GameObject* firstWall = s.house->currentWall()->gameObject();
    ObjectRef firstWallRef(firstWall);
    s.house->createRockWall();
    frames(45);  // 1.5 s
    s.house->createRockWall();
    auto pieces = piecesOf(s.house->currentWall());
    EXPECT_EQ(pieces.size(), 48u);
    EXPECT_EQ(countTagged(pieces, "Rock"), 24);
    takeLog();
    frames(45);  // 3 s after the first, 1.5 s after the second
    EXPECT_EQ(countOf(takeLog(), "Recreate wall!"), 0);
    EXPECT_TRUE(s.house->rockStanding());
    frames(18);  // 2.1 s after the second
    EXPECT_EQ(countOf(takeLog(), "Recreate wall!"), 1);
    EXPECT_FALSE(s.house->rockStanding());
    EXPECT_FALSE(firstWallRef) << "the old wall goes with every piece on it";
    frames(1);
    pieces = piecesOf(s.house->currentWall());
    EXPECT_EQ(pieces.size(), 24u);
    EXPECT_EQ(countTagged(pieces, "Brick"), 24);
    int rocksLeft = 0;
    for (GameObject* o : allObjects()) rocksLeft += o->tag == "Rock";
    EXPECT_EQ(rocksLeft, 0);
}

TEST_F(BaseTest, BrickWallComesBackWholeAfterARockPeriod) {
    BaseScene s = loadBaseScene({0.24f, -0.48f}, 0.24f, 1.0f);
    frames(1);
    auto original = piecesOf(s.house->currentWall());
    std::vector<Vec2> places;
    for (GameObject* p : original) places.push_back(p->transform().position().xy());
    for (int i : {0, 3, 6, 7, 12, 20, 23}) Destroy(original[static_cast<std::size_t>(i)]);  // blasts chipped the wall
    frames(1);
    EXPECT_EQ(piecesOf(s.house->currentWall()).size(), 17u);
    takeLog();
    s.house->createRockWall();
    frames(1);
    EXPECT_EQ(takeLog(), "") << "nothing is logged when a rock wall is added";
    frames(30);
    EXPECT_EQ(countOf(takeLog(), "Recreate wall!"), 1);
    frames(1);
    auto rebuilt = piecesOf(s.house->currentWall());
    ASSERT_EQ(rebuilt.size(), 24u);
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
        EXPECT_EQ(rebuilt[i]->tag, "Brick");
        EXPECT_NEAR(rebuilt[i]->transform().position().x, places[i].x, 1e-5f);
        EXPECT_NEAR(rebuilt[i]->transform().position().y, places[i].y, 1e-5f);
    }
    // One wall's colliders at each place: the old one was gone before the new one was laid.
    auto hits = Engine::get().physics().overlapBox(places[1], {0.01f, 0.01f}, Layer::Wall);
    EXPECT_EQ(hits.size(), 1u);

    // Removing a wall takes it away within the call, pieces and all.
    MainHouseWall* wall = s.house->currentWall();
    ObjectRef wallRef(wall->gameObject()), pieceRef(rebuilt[5]);
    wall->DestroyWall();
    EXPECT_FALSE(wallRef);
    EXPECT_FALSE(pieceRef);
}
