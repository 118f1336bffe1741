// The main menu and its rating prompt, and the screen fitting of the menus: the stage numbers
// brought into line at the menu's start, the frame-rate target, the prompt's three states with its
// flushes to storage, the store addresses, the menu's buttons, the background fitted to the view
// and the spinning element.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "menus/bg_scaler.h"
#include "menus/menu_rate.h"
#include "menus/rotation.h"
#include "menus_support.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/url.h"
#include "platform/ui_kit.h"
#include "services/ads_manager.h"
#include "services/fb_lock_manager.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {
// Fixture for the main menu tests. Each test sets PlayerPrefs first, loads the scene, presses
// buttons by name, then compares the stored numbers, the log and the addresses caught in `opened`.
class MainMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Application::setUrlHandler([this](const std::string& a) { opened.push_back(a); });
    }
    void TearDown() override {
        // The handler captures `this`, so it is taken out while the fixture still exists; an
        // address opened later would otherwise be pushed into a destroyed vector.
        Application::setUrlHandler(nullptr);
        MenuTest::TearDown();
    }
    bool panelShown() { return FindByName("RatePanel") != nullptr; }
    std::vector<std::string> opened;
};

// The store file's integers as written to the disk.
int onDisk(const fs::path& dir, const std::string& key) {
    std::ifstream in(dir / "progress.json");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, a missing, empty or half-written file gives a discarded value instead
    // of a throw.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    // The checks run from the outside in, because reading an absent key would end in a null that
    // `get<int>` throws on. -9999 means no such number on the disk and lies outside the counts
    // used here.
    if (j.is_discarded() || !j.contains("ints") || !j["ints"].contains(key)) return -9999;
    return j["ints"][key].get<int>();
}
}  // namespace

TEST_F(MainMenuTest, StartBringsTheStageNumbersIntoLineAndSetsTheFrameRate) {
    // In each row the two numbers must end equal: 3 unlocked with 9 picked gives 9 and 9, while 86
    // with 85 gives 85 and 85.
    struct Case { int unlock, picked, wantPicked, wantUnlock; };
    const Case cases[] = {
        {0, 0, 1, 1},      // first run
        {12, 3, 12, 12},   // picked is raised to the furthest unlocked stage
        {12, 4, 12, 12},
        {3, 9, 9, 9},      // a higher picked stage stays, and unlock follows it
        {86, 85, 85, 85},  // the last stage won: unlock falls back to 85
        {86, 86, 86, 86},  // unless picked is 86 too
        {1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // Every row starts afresh. Otherwise the start count would grow with each load and bring
        // up the rating prompt in the later rows.
        Store::clearMemory();
        PlayerPrefs::SetInt("level unlock", c.unlock);
        PlayerPrefs::SetInt("level picked", c.picked);
        // A value other than the expected 30, so that a target left by the previous row cannot
        // pass the check.
        Time::setTargetFrameRate(40);
        load("Menu");
        EXPECT_EQ(PlayerPrefs::GetInt("level picked"), c.wantPicked) << c.unlock << "/" << c.picked;
        EXPECT_EQ(PlayerPrefs::GetInt("level unlock"), c.wantUnlock) << c.unlock << "/" << c.picked;
        EXPECT_EQ(Time::targetFrameRate(), 30);
    }
    // Each visit brings its own copy of the two app-wide objects; the copy ends itself.
    EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<FBLockManager>().size(), 1u);
}

TEST_F(MainMenuTest, RatingPromptStatesByTheStartCount) {
    // Where the prompt shows (5, 10, 15) the count stays as it was; other counts from zero up grow
    // by one. Negative counts neither show it nor move, even -10, which is a multiple of five.
    struct Case { int before; bool shown; int after; };
    const Case cases[] = {
        {0, false, 1}, {4, false, 5}, {5, true, 5}, {6, false, 7}, {10, true, 10}, {15, true, 15}, {-10, false, -10}, {-1, false, -1},
    };
    for (const Case& c : cases) {
        Store::clearMemory();
        PlayerPrefs::SetInt("countRun", c.before);
        load("Menu");
        EXPECT_EQ(panelShown(), c.shown) << "countRun " << c.before;
        EXPECT_EQ(PlayerPrefs::GetInt("countRun"), c.after) << "countRun " << c.before;
    }
}

TEST_F(MainMenuTest, RatingPromptCountsAsksAndFlushesWhereItShould) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // store file.
    fs::path dir = fs::temp_directory_path() / ("brigfort-menu-rate-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Store::open(dir.string());
    PlayerPrefs::SetInt("countRun", 4);
    PlayerPrefs::Save();

    load("Menu");  // counting: 4 becomes 5 and goes to the disk at once
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(onDisk(dir, "countRun"), 5);

    load("Menu");  // asking: the count stays
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(PlayerPrefs::GetInt("countRun"), 5);
    EXPECT_EQ(Engine::get().ui().selected(), FindByName("RateButton")) << "the panel takes the focus";
    EXPECT_FALSE(press("PlayButton")) << "the menu under the panel is out of reach";
    EXPECT_EQ(Engine::get().sceneName(), "Menu");

    ASSERT_TRUE(press("LaterButton"));  // back to counting: 6, left to the store's own writing
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(PlayerPrefs::GetInt("countRun"), 6);
    EXPECT_EQ(onDisk(dir, "countRun"), 5);
    EXPECT_TRUE(opened.empty());
    // Play also leaves for the stage pick, so the menu has to be loaded again below.
    EXPECT_TRUE(press("PlayButton")) << "the menu is in reach again";

    // Jumps ahead to the next asking count; from 6 it would take four more counting visits to get
    // to 10.
    PlayerPrefs::SetInt("countRun", 10);
    load("Menu");
    ASSERT_TRUE(panelShown());
    ASSERT_TRUE(press("RateButton"));  // rated: -10, on the disk at once, and the store page opens
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(onDisk(dir, "countRun"), -10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string("market://details?id=") + BRIGFORT_PACKAGE_ID);

    load("Menu");  // never again
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(PlayerPrefs::GetInt("countRun"), -10);

    Store::open("");
    fs::remove_all(dir);
}

TEST_F(MainMenuTest, MenuButtons) {
    // The menu counts this on to 2, which does not ask, so no panel lies over the buttons.
    PlayerPrefs::SetInt("countRun", 1);
    load("Menu");
    // Taking the log also empties it: what the loading wrote is dropped, and each later take holds
    // only what came after the one before.
    takeLog();

    ASSERT_TRUE(press("ShopButton"));
    EXPECT_EQ(takeLog(), "On Shop!\n");
    ASSERT_TRUE(press("RankButton"));
    EXPECT_EQ(takeLog(), "");
    ASSERT_TRUE(press("MoreGamesButton"));
    // A total of one also shows that the shop and rank buttons opened no address.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string("https://") + BRIGFORT_STORE_WEB_HOST + "/store/search?q=pub:lavisto&c=apps");
    EXPECT_EQ(Engine::get().sceneName(), "Menu");

    ASSERT_TRUE(press("PlayButton"));
    EXPECT_EQ(Engine::get().sceneName(), "LevelPick");
    EXPECT_EQ(countOf(takeLog(), "On Play!\n"), 1);
}

// ---------------------------------------------------------------- screen fitting and UI motion

namespace {
class FittingTest : public MenuTest {
protected:
    // A camera of orthographic size 5 and a background sprite of 10 x 5 units at scale (1, 1, 3).
    void buildBackground(bool withCamera) {
        // `withCamera` is captured by value because the engine keeps the builder after this
        // function has returned.
        Engine::get().RegisterScene("Fitting", [withCamera](const std::string&) {
            if (withCamera) CreateObject("Main Camera")->AddComponent<Camera>()->orthographicSize = 5;
            GameObject* bg = CreateObject("Background");
            bg->AddComponent<SpriteRenderer>()->size = {10, 5};
            // A depth other than 1 shows up a fit that overwrites z instead of keeping it.
            bg->transform().setLocalScale({1, 1, 3});
            bg->AddComponent<BGScaler>();
        });
        load("Fitting");
    }
    Vec3 backgroundScale() { return FindByName("Background")->transform().localScale(); }
};
}  // namespace

TEST_F(FittingTest, BackgroundFillsTheViewOnEveryScreenShape) {
    // The camera shows 2 * 5 = 10 units of height, so y is 10 / 5 = 2 on every screen. At 1920 x
    // 1080 the view is 17.778 units wide, and 17.778 / 10 gives x = 1.7778. The axes are fitted
    // separately, so the picture's proportions are not kept.
    struct Case { Vec2 screen; float sx, sy; };
    const Case cases[] = {
        {{1920, 1080}, 1.7778f, 2.0f},
        {{1080, 1920}, 0.5625f, 2.0f},
        {{2520, 1080}, 2.3333f, 2.0f},
    };
    for (const Case& c : cases) {
        Engine::get().ui().screenSize = c.screen;
        buildBackground(true);
        Vec3 s = backgroundScale();
        EXPECT_NEAR(s.x, c.sx, 1e-3f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(s.y, c.sy, 1e-4f);
        EXPECT_EQ(s.z, 3.0f) << "z is kept";
    }
}

TEST_F(FittingTest, BackgroundFitsAgainWhenTheWindowChangesShape) {
    Engine::get().ui().screenSize = {1920, 1080};
    buildBackground(true);
    Engine::get().ui().screenSize = {1080, 1920};
    frames(1);
    EXPECT_NEAR(backgroundScale().x, 0.5625f, 1e-4f);
    EXPECT_NEAR(backgroundScale().y, 2.0f, 1e-4f);
    // Going back to the first shape shows that fits do not build on each other: dividing by the
    // already scaled width of 5.625 would give about 3.16 instead of 1.7778.
    Engine::get().ui().screenSize = {1920, 1080};
    frames(1);
    EXPECT_NEAR(backgroundScale().x, 1.7778f, 1e-3f);
}

TEST_F(FittingTest, BackgroundWithoutACameraSaysSoAndStays) {
    buildBackground(false);
    EXPECT_EQ(backgroundScale(), (Vec3{1, 1, 3}));
    // The sprite renderer is present in this scene, so the absent camera alone must bring the
    // message, and just once.
    EXPECT_EQ(countOf(takeLog(), "BGScaler on \"Background\": needs a sprite renderer and a main camera"), 1);
}

TEST_F(FittingTest, RotationTurnsAFixedStepEachFrame) {
    struct Case { float speed; float after1, after2; };
    // Each frame adds -10 degrees times the speed, whatever the frame's length: 0.5 gives -5, then
    // -10. Positive angles turn counter-clockwise, so a positive speed turns clockwise.
    const Case cases[] = {{1, -10, -20}, {0.5f, -5, -10}, {0, 0, 0}, {-1, 10, 20}};
    for (const Case& c : cases) {
        Engine::get().RegisterScene("Spin", [c](const std::string&) {
            GameObject* canvas = makeCanvas("Canvas");
            makeImage(canvas, "Spinner", "spawn_3", {0.5f, 0.5f}, {0, 0}, {64, 64})->gameObject()->AddComponent<Rotation>()->speed = c.speed;
        });
        load("Spin");  // the first frame
        UIRect* r = FindByName("Spinner")->uiRect();
        EXPECT_FLOAT_EQ(r->rotation, c.after1) << "speed " << c.speed;
        frames(1);
        EXPECT_FLOAT_EQ(r->rotation, c.after2) << "speed " << c.speed;
        // Must read 20 in every row, so neither the speed nor the frames passed may change it.
        EXPECT_FLOAT_EQ(FindByName("Spinner")->GetComponent<Rotation>()->targetRotation, 20);
    }
}

TEST_F(FittingTest, MenusFitTheirBackgroundAndSpinTheirGlint) {
    Engine::get().ui().screenSize = {2520, 1080};
    for (const char* scene : {"Menu", "LevelPick", "GameOver"}) {
        load(scene);
        GameObject* bg = FindByName("Background");
        ASSERT_NE(bg, nullptr) << scene;
        // The bounds include the scale, so the check holds whatever sprite size each scene uses:
        // 10 units high and 10 * 2520 / 1080 = 23.33 wide.
        Vec2 size = bg->GetComponent<SpriteRenderer>()->boundsSize();
        EXPECT_NEAR(size.x, 10.0f * 2520 / 1080, 1e-3f) << scene;
        EXPECT_NEAR(size.y, 10.0f, 1e-4f) << scene;
    }
    // The loop ended in another scene; loading the menu anew also starts the glint's turning from
    // the beginning.
    load("Menu");
    frames(2);
    GameObject* glint = FindByName("LogoGlint");
    ASSERT_NE(glint, nullptr);
    auto* spin = glint->GetComponent<Rotation>();
    ASSERT_NE(spin, nullptr);
    // At speed 0 the last check would compare 0 with 0 and pass for a glint that stands still.
    EXPECT_GT(spin->speed, 0);
    // Three steps of -10 degrees times the speed: one in the load's own frame and two from
    // `frames(2)`.
    EXPECT_FLOAT_EQ(glint->uiRect()->rotation, -30 * spin->speed);
}
