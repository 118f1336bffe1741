// The power-up item: its codes by stage, its lifetime in game time, the pickup by the player's tank
// only, and the effects of the codes in a battle.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "vocabulary/collision_layers.h"
#include "enemy/bot.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/player.h"
#include "platform/ui_kit.h"
#include "stage/game_manager.h"
#include "stage/hud.h"
#include "stage/itiem.h"
#include "vocabulary/map_game.h"
#include "sound/sound_manager.h"
#include "stage/stage_templates.h"
#include "terrain/main_house.h"
#include "terrain/terrain_templates.h"
#include "test_support.h"

namespace {
// A stand-in tank: a body with a collider of the given layer and tag, placed at `at`.
GameObject* standInTank(const std::string& name, const std::string& tag, std::uint16_t layer, Vec2 at) {
    GameObject* o = CreateObject(name);
    o->tag = tag;
    o->transform().setPosition({at.x, at.y, 0});
    o->AddComponent<Rigidbody2D>();
    auto* c = o->AddComponent<BoxCollider2D>();
    c->setSize({0.44f, 0.44f});
    c->setCategory(layer);
    c->setMask(Layer::All);
    return o;
}

struct ItemScene {
    GameManager* gm = nullptr;
    Itiem* item = nullptr;
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
};

// The stage controller with its item and popup templates, the sound cues, a base, a lives label
// and two stand-in tanks, one tagged "Player" and one tagged "Bot".
ItemScene loadItemScene() {
    Engine::get().RegisterScene("Item Test", [](const std::string&) {
        CreateObject("Main Camera")->AddComponent<Camera>()->orthographicSize = 3.3f;
        CreateObject("Map")->AddComponent<MapGame>();
        GameObject* sounds = CreateObject("Sounds");
        sounds->AddComponent<AudioSource>();
        sounds->AddComponent<SoundManager>()->useStandardClips();
        GameObject* base = CreateObject("MainHouse");
        base->transform().setPosition({0, -2.64f, 0});
        buildBase(*base, 15);
        GameObject* canvas = makeCanvas("Canvas");
        GameObject* lives = makeRect(canvas, "Lives", {0, 1}, {100, -100}, {100, 50});
        lives->AddComponent<Text>();
        lives->AddComponent<LiveManager>();
        auto* gm = CreateObject("GameManager")->AddComponent<GameManager>();
        gm->itiem = itemTemplate(1.8f, 2.0f);
        gm->point = pointPopupTemplate();
        standInTank("Tank", "Player", Layer::PlayerTank, {0.96f, 0.96f});
        standInTank("Enemy", "Bot", Layer::EnemyTank, {-0.96f, 0.96f});
    });
    Engine::get().LoadSceneNow("Item Test");
    ItemScene s;
    s.gm = FindObjectOfType<GameManager>();
    s.player = FindByName("Tank");
    s.enemy = FindByName("Enemy");
    return s;
}

bool parked(const Itiem* item) {
    Vec3 p = item->transform().position();
    return p.x == -1000 && p.y == -1000;
}

// Places the item as a special tank's hit does, then puts it where `on` stands.
void placeOn(Itiem* item, GameObject* on, int code) {
    item->GenRandomPosAndType();
    item->itimeCode = code;
    item->transform().setPosition(on->transform().position());
}

std::vector<GameObject*> named(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : allObjects())
        if (o->name == name && !o->isPendingDestroy()) out.push_back(o);
    return out;
}
}  // namespace

class ItemTest : public EngineTest {
protected:
    ItemScene scene() {
        ItemScene s = loadItemScene();
        frames(1);  // the controller makes the item when it starts
        s.item = s.gm->itiem_ ? s.gm->itiem_->GetComponent<Itiem>() : nullptr;
        return s;
    }
};

TEST_F(ItemTest, CodesByStage) {
    struct Case { int stage; std::set<int> codes; };
    const Case cases[] = {{0, {1, 2, 3, 4, 5, 6}}, {50, {1, 2, 3, 4, 5, 6}}, {51, {1, 2, 3, 4}}, {85, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        PlayerPrefs::SetInt("level picked", c.stage);
        ItemScene s = scene();
        ASSERT_NE(s.item, nullptr);
        EXPECT_TRUE(parked(s.item)) << "made out of sight";
        auto* anim = s.item->gameObject()->GetComponent<Animator>();
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            s.item->GenRandomPosAndType();
            seen.insert(s.item->itimeCode);
            EXPECT_EQ(anim->GetInteger("itiemCode"), s.item->itimeCode);
            Vec3 p = s.item->transform().position();
            EXPECT_LE(std::fabs(p.x), 1.8f + 0.5f);
            EXPECT_LE(std::fabs(p.y), 2.0f);
        }
        EXPECT_EQ(seen, c.codes);
        // Each code has its own picture.
        s.item->GenRandomPosAndType();
        frames(1);
        EXPECT_EQ(s.item->gameObject()->GetComponent<SpriteRenderer>()->sprite, "item_" + std::to_string(s.item->itimeCode));
    }
}

TEST_F(ItemTest, LifetimeCountsGameTimeAndStandsStillWhilePaused) {
    ItemScene s = scene();
    s.item->GenRandomPosAndType();
    frames(60);  // 2 s
    Time::setTimeScale(0);
    frames(300);  // 10 s of paused play
    EXPECT_FALSE(parked(s.item));
    EXPECT_NEAR(s.item->timeLiveCounter, 2.0f, 1e-3f);
    Time::setTimeScale(1);
    frames(87);  // 4.9 s of game time in all
    EXPECT_FALSE(parked(s.item));
    EXPECT_TRUE(s.item->isAvaiable);
    frames(6);  // 5.1 s
    EXPECT_TRUE(parked(s.item));
    EXPECT_FALSE(s.item->isAvaiable);

    // Placing it again while it stands gives it a full new life.
    s.item->GenRandomPosAndType();
    frames(90);
    s.item->GenRandomPosAndType();
    frames(120);  // 7 s since the first placing, 4 s since the second
    EXPECT_FALSE(parked(s.item));
}

TEST_F(ItemTest, OnlyThePlayersTankPicksItUp) {
    ItemScene s = scene();
    takeLog();
    int points = s.gm->playerPoint;
    placeOn(s.item, s.enemy, 1);
    frames(3);
    EXPECT_FALSE(parked(s.item)) << "an enemy tank passing over the item does nothing to it";
    EXPECT_EQ(countOf(takeLog(), "Get itime !"), 0);
    EXPECT_EQ(s.gm->playerPoint, points);

    placeOn(s.item, s.player, 3);
    frames(2);
    EXPECT_EQ(countOf(takeLog(), "Get itime !"), 1);
    EXPECT_TRUE(parked(s.item));
    EXPECT_TRUE(s.item->isAvaiable) << "the lifetime step clears it later";
    EXPECT_EQ(s.gm->playerPoint, points + 500);
    auto popups = named("PointPopup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->GetComponent<Text>()->text, "500");
    int cues = 0;
    for (const std::string& clip : FindObjectOfType<SoundManager>()->source()->played()) cues += clip == "get_item";
    EXPECT_EQ(cues, 1);
    // Code 3: one life more, and the lives label shows it.
    EXPECT_EQ(s.gm->playerLive, 4);
    EXPECT_EQ(FindByName("Lives")->GetComponent<Text>()->text, "4");
}

// The effects through a whole battle scene, picked up by the real player's tank.
class ItemBattleTest : public EngineTest {
protected:
    // The base behind a ring of rock, so that no enemy shell reaches it during the test.
    static StageData stage(std::array<int, 4> counts) {
        auto r = openField(26, 26);
        for (int row = 21; row < 26; ++row) r[static_cast<std::size_t>(row)][9] = r[static_cast<std::size_t>(row)][16] = 'R';
        for (int col = 9; col <= 16; ++col) r[21][static_cast<std::size_t>(col)] = 'R';
        StageData s = makeTestStage(r, {6, 24}, {13, 24}, {Vec2{1, 1}, Vec2{13, 1}, Vec2{25, 1}, Vec2{1, 11}, Vec2{25, 11}});
        s.numOfBot = counts;
        for (int t = 1; t <= 4; ++t)
            if (counts[static_cast<std::size_t>(t - 1)] > 0) s.randomBot.push_back(t);
        return s;
    }
    GameManager* gm() { return FindObjectOfType<GameManager>(); }
    Itiem* item() { return gm()->itiem_->GetComponent<Itiem>(); }
};

TEST_F(ItemBattleTest, EachCodeHasItsEffect) {
    struct Case {
        int code;
        const char* what;
        const char* name;  // shown where it was taken
        std::function<bool()> done;
    };
    const Case cases[] = {
        {1, "the tank goes up a level", "UPGRADE", [] { return FindObjectOfType<Player>()->tankLevel == 2; }},
        {2, "the shield comes on", "SHIELD", [] { return FindObjectOfType<Player>()->isShieldOn; }},
        {3, "one life more, shown", "EXTRA LIFE", [] { return FindObjectOfType<GameManager>()->playerLive == 4 && FindByName("Lives")->GetComponent<Text>()->text == "4"; }},
        {4, "a rock wall round the base", "ROCK WALL", [] { return FindObjectOfType<MainHouse>()->rockStanding(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadBattle(stage({0, 0, 0, 0}));
        frames(150);  // past the player's entry (1 s) and its first shield (3 s)
        if (c.code == 2) {
            EXPECT_FALSE(FindObjectOfType<Player>()->isShieldOn);
        }
        int points = gm()->playerPoint;
        placeOn(item(), FindByName("Player"), c.code);
        frames(2);
        EXPECT_TRUE(parked(item()));
        EXPECT_TRUE(c.done());
        EXPECT_EQ(gm()->playerPoint, points + 500);
        // The name over the place, above the points, for a moment.
        auto names = named("ItemNamePopup");
        auto points500 = named("PointPopup");
        ASSERT_EQ(names.size(), 1u);
        ASSERT_EQ(points500.size(), 1u);
        EXPECT_EQ(names[0]->GetComponent<Text>()->text, c.name);
        Vec3 n = names[0]->transform().position(), p = points500[0]->transform().position();
        EXPECT_FLOAT_EQ(n.x, p.x);
        EXPECT_GT(n.y, p.y + points500[0]->uiRect()->screenSize().y / 2) << "clear of the points";
        frames(30);
        EXPECT_TRUE(named("ItemNamePopup").empty());
    }
}

TEST_F(ItemBattleTest, DestroyAllItemWinsTheStageWithItsPoints) {
    loadBattle(stage({2, 0, 0, 0}));
    // Both tanks enter and finish their spawn phase.
    int waited = 0;
    while (gm()->numOfBotInMap < 2 && waited < 30 * 20) frames(1), ++waited;
    ASSERT_EQ(gm()->numOfBotInMap, 2) << "the wave routine sent the tanks in";
    frames(45);
    auto bots = FindObjectsOfType<Bot>();
    ASSERT_EQ(bots.size(), 2u);
    int killPoints = 0;
    for (Bot* b : bots) killPoints += b->pointForKill;
    int points = gm()->playerPoint;
    takeLog();
    placeOn(item(), FindByName("Player"), 5);
    frames(2);
    std::string log = takeLog();
    EXPECT_EQ(countOf(log, "Get itime !"), 1);
    EXPECT_EQ(gm()->totalBots, 0);
    EXPECT_EQ(gm()->playerPoint, points + killPoints + 500);
    EXPECT_EQ(PlayerPrefs::GetString("isGameSuccess"), "TRUE");
    EXPECT_GE(countOf(log, "GAME OVER!"), 1);
    EXPECT_EQ(named("PointPopup").size(), 3u) << "one popup per kill and one for the pickup";
    auto names = named("ItemNamePopup");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]->GetComponent<Text>()->text, "DESTROY ALL");
}
