// The frame order as the scenes meet it: a pause pressed about the frame in which the results
// screen is loaded, a press and the pictures of a scene's first frames, the base's wall at the end
// of a rock period, and the player's tank before it first appears.
#include <map>
#include <string>
#include <vector>

#include "vocabulary/collision_layers.h"
#include "platform/controls.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "stage/game_manager.h"
#include "terrain/main_house.h"
#include "test_support.h"

namespace {
// What a picture would show, read in the engine's drawing phase.
struct Picture {
    long frame = 0;
    std::string scene;
    std::string status, score;  // results screen
    int stageButtons = 0;        // level picker
    bool playerDrawn = false;    // battle
};

std::string textOf(const std::string& name) {
    GameObject* o = FindByName(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
}

Vec2 placeOf(const std::string& name) {
    GameObject* o = FindByName(name);
    return o ? o->transform().position().xy() : Vec2{-99999, -99999};
}

class FrameOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hook();
    }
    // The scripted input's way in (phase 1), the front end's (phase 7) and a stand-in for the battle
    // scenes the menus load.
    void hook() {
        Engine& e = Engine::get();
        e.RegisterScenePrefix("Map ", [](const std::string&) { CreateObject("BattleStandIn"); });
        e.onInput = [this] {
            VirtualControls::tick();
            const std::string& scene = Engine::get().sceneName();
            bool first = scene != inputScene;
            inputScene = scene;
            if (first) {
                auto it = firstFramePress.find(scene);
                if (it != firstFramePress.end()) pressed = VirtualControls::press(it->second);
            }
            auto at = pressAt.find(Time::frameCount());
            if (at != pressAt.end()) pressed = VirtualControls::press(at->second);
        };
        e.onDraw = [this] {
            Picture p;
            p.frame = Time::frameCount();
            p.scene = Engine::get().sceneName();
            p.status = textOf("MissionStatus");
            p.score = textOf("Score");
            for (GameObject* o : allObjects()) p.stageButtons += o->name.rfind("Level ", 0) == 0 && o->activeInHierarchy();
            if (GameObject* tank = FindByName("Player"))
                if (auto* r = tank->GetComponent<SpriteRenderer>()) p.playerDrawn = r->enabled();
            pictures.push_back(p);
        };
    }
    // Everything anew, as for a fresh run.
    void fresh() {
        TearDown();
        SetUp();
        pictures.clear();
        pressAt.clear();
        firstFramePress.clear();
        inputScene.clear();
        pressed = false;
    }
    // A quiet battle of stage 7 with no enemy tanks; lost (300 points scored) a few frames in.
    void loseStage() {
        PlayerPrefs::SetInt("level picked", 7);
        PlayerPrefs::SetInt("level unlock", 7);
        loadBattle(makeTestStage(openField(26, 26), {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}}));
        frames(3);
        gm = FindObjectOfType<GameManager>();
        ASSERT_NE(gm, nullptr);
        gm->AddPoint(300, {0, 0});
        gm->MissionFail();
    }
    // Frames until the scene is `name` (at most `limit`); the frame of the load, or 0.
    long runUntilScene(const std::string& name, int limit) {
        for (int i = 0; i < limit; ++i) {
            frames(1);
            if (Engine::get().sceneName() == name) return Time::frameCount();
        }
        return 0;
    }
    bool resultsButtonsShown() {
        Vec2 parked{-1000, -1000};
        return !(placeOf("HomeButton") == parked) && !(placeOf("PlayButton") == parked) && textOf("Total") != "";
    }

    GameManager* gm = nullptr;
    std::vector<Picture> pictures;
    std::map<long, std::string> pressAt;                   // frame -> the button pressed in its input
    std::map<std::string, std::string> firstFramePress;   // scene -> the button pressed in its first frame
    std::string inputScene;
    bool pressed = false;
};
}  // namespace

// The switch to the results screen waits while the game is paused; whenever the pause is pressed
// about the frame of the load, the results come at time scale 1, with their count and buttons.
TEST_F(FrameOrderTest, APauseAboutTheResultsLoadNeverStopsTheCount) {
    loseStage();
    long load = runUntilScene("GameOver", 200);
    ASSERT_GT(load, 0) << "the results come 2 s after the end";
    for (long offset = -3; offset <= 2; ++offset) {
        SCOPED_TRACE("pause pressed " + std::to_string(offset) + " frames from the load");
        fresh();
        loseStage();
        pressAt[load + offset] = "PauseButton";
        long loaded = runUntilScene("GameOver", static_cast<int>(load + offset + 30 - Time::frameCount()));
        if (offset <= 0) {
            // Pressed in the battle, up to the very frame of the switch: the switch waits.
            EXPECT_EQ(loaded, 0) << "the switch waits while the game is paused";
            EXPECT_EQ(Time::timeScale(), 0.0f);
            if (!loaded) {
                pressAt[Time::frameCount() + 1] = "PauseButton";  // resume
                loaded = runUntilScene("GameOver", 60);
            }
        } else {
            EXPECT_FALSE(pressed) << "the results screen has no pause button";
        }
        ASSERT_GT(loaded, 0) << "the switch comes once the pause ends";
        EXPECT_EQ(Time::timeScale(), 1.0f);
        for (int i = 0; i < 90 && !resultsButtonsShown(); ++i) frames(1);
        EXPECT_TRUE(resultsButtonsShown()) << "the count ran and the buttons came back";
        EXPECT_EQ(textOf("Total"), "0");
    }
}

// In a scene's first frame its starts have run before the input and the picture: a press finds the
// screen as its start left it, and no picture shows it half built.
TEST_F(FrameOrderTest, AScenesFirstFrameMeetsItStarted) {
    // Results after a lost stage: play is parked for the count, the status and score are the stage's.
    firstFramePress["GameOver"] = "PlayButton";
    loseStage();
    ASSERT_GT(runUntilScene("GameOver", 200), 0);
    frames(20);
    EXPECT_EQ(Engine::get().sceneName(), "GameOver") << "no press reaches the results before their count";
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 7);
    int shown = 0;
    for (const Picture& p : pictures) {
        if (p.scene != "GameOver") continue;
        ++shown;
        EXPECT_EQ(p.status, "MISSION FAILED!") << "frame " << p.frame;
        EXPECT_EQ(p.score, "300") << "frame " << p.frame;
    }
    EXPECT_GT(shown, 0);

    // The level picker: play starts the furthest unlocked stage; the stage buttons are in every picture.
    fresh();
    PlayerPrefs::SetInt("level picked", 4);
    PlayerPrefs::SetInt("level unlock", 12);
    firstFramePress["LevelPick"] = "PlayButton";
    Engine::get().RegisterScene("Empty", [](const std::string&) {});
    Engine::get().LoadSceneNow("Empty");
    frames(1);
    Engine::get().LoadScene("LevelPick");
    frames(1);
    ASSERT_EQ(Engine::get().sceneName(), "LevelPick");
    frames(1);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Engine::get().sceneName(), "Map 12");
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 12);
    shown = 0;
    for (const Picture& p : pictures) {
        if (p.scene != "LevelPick") continue;
        ++shown;
        EXPECT_EQ(p.stageButtons, 85) << "frame " << p.frame;
    }
    EXPECT_EQ(shown, 1) << "the picker's one frame";
}

// The player's tank stays out of the pictures until the stage controller's respawn shows it.
TEST_F(FrameOrderTest, PlayersTankIsNotDrawnBeforeItFirstAppears) {
    StageData stage = makeTestStage(openField(26, 26), {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
    Engine::get().RegisterScene("Test Battle", [stage](const std::string&) { buildBattleFromStage(stage); });
    Engine::get().RegisterScene("Empty", [](const std::string&) {});
    Engine::get().LoadSceneNow("Empty");
    frames(1);
    Engine::get().LoadScene("Test Battle");
    frames(1);
    frames(15);  // half a second: the respawn takes a second
    int battlePictures = 0;
    for (const Picture& p : pictures) {
        if (p.scene != "Test Battle") continue;
        ++battlePictures;
        EXPECT_FALSE(p.playerDrawn) << "frame " << p.frame;
    }
    EXPECT_EQ(battlePictures, 15);
    frames(30);
    ASSERT_FALSE(pictures.empty());
    EXPECT_TRUE(pictures.back().playerDrawn) << "the respawn showed it";
}

namespace {
// Runs after the base's frame call (it is made later) and looks at the wall as the rest of the
// frame meets it: its pieces, and a collider at the place of its first brick.
class WallWatch : public Script {
public:
    MainHouse* house = nullptr;
    Vec2 firstBrick{};
    std::vector<int> pieces, colliders;
    void Update() override {
        MainHouseWall* w = house->currentWall();
        pieces.push_back(w ? static_cast<int>(w->transform().children().size()) : 0);
        colliders.push_back(static_cast<int>(Engine::get().physics().overlapBox(firstBrick, {0.01f, 0.01f}, Layer::Wall).size()));
    }
};
}  // namespace

// At the end of a rock period the new brick wall stands in the frame the old wall goes: for the
// rest of that frame's calls and in its picture.
TEST_F(FrameOrderTest, BaseWallStandsThroughTheEndOfARockPeriod) {
    StageData stage = makeTestStage(openField(26, 26), {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
    stage.timeLiveRockWall = 0.5f;
    loadBattle(stage);
    frames(1);
    auto* house = FindObjectOfType<MainHouse>();
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->currentWall(), nullptr);
    GameObject* watchObj = CreateObject("WallWatch");
    auto* watch = watchObj->AddComponent<WallWatch>();
    watch->house = house;
    watch->firstBrick = house->currentWall()->transform().children().front()->gameObject()->transform().position().xy();
    Engine::get().Awaken(watchObj);
    std::vector<int> drawnPieces;
    Engine::get().onDraw = [&] {
        MainHouseWall* w = house->currentWall();
        drawnPieces.push_back(w ? static_cast<int>(w->transform().children().size()) : 0);
    };
    FindObjectOfType<GameManager>()->BuildMainHouse();
    takeLog();
    frames(25);  // the period ends after 15 frames
    EXPECT_EQ(countOf(takeLog(), "Recreate wall!\n"), 1);
    ASSERT_EQ(watch->pieces.size(), 25u);
    for (std::size_t f = 0; f < watch->pieces.size(); ++f) {
        EXPECT_GE(watch->pieces[f], 24) << "frame " << f;
        EXPECT_GE(watch->colliders[f], 1) << "frame " << f;
        EXPECT_GE(drawnPieces[f], 24) << "frame " << f;
    }
    EXPECT_EQ(watch->pieces.back(), 24) << "a fresh brick wall";
}
