// The main menu and its rating prompt: the stage numbers brought into line at the menu's start, the
// frame-rate target, the prompt's three states with its flushes to storage, the store addresses and
// the menu's buttons.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "menus/menu_rate.h"
#include "menus_support.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/url.h"
#include "platform/ui_kit.h"
#include "services/ads_manager.h"
#include "services/build_settings.h"
#include "services/fb_lock_manager.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {
class MainMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Application::setUrlHandler([this](const std::string& a) { opened.push_back(a); });
    }
    void TearDown() override {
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
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.contains("ints") || !j["ints"].contains(key)) return -9999;
    return j["ints"][key].get<int>();
}
}  // namespace

TEST_F(MainMenuTest, StartBringsTheStageNumbersIntoLineAndSetsTheFrameRate) {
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
        Store::clearMemory();
        PlayerPrefs::SetInt("level unlock", c.unlock);
        PlayerPrefs::SetInt("level picked", c.picked);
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
    EXPECT_TRUE(press("PlayButton")) << "the menu is in reach again";

    PlayerPrefs::SetInt("countRun", 10);
    load("Menu");
    ASSERT_TRUE(panelShown());
    ASSERT_TRUE(press("RateButton"));  // rated: -10, on the disk at once, and the store page opens
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(onDisk(dir, "countRun"), -10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string("market://details?id=") + BuildSettings::packageId());

    load("Menu");  // never again
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(PlayerPrefs::GetInt("countRun"), -10);

    Store::open("");
    fs::remove_all(dir);
}

TEST_F(MainMenuTest, MenuButtons) {
    PlayerPrefs::SetInt("countRun", 1);
    load("Menu");
    takeLog();

    ASSERT_TRUE(press("ShopButton"));
    EXPECT_EQ(takeLog(), "On Shop!\n");
    ASSERT_TRUE(press("RankButton"));
    EXPECT_EQ(takeLog(), "");
    ASSERT_TRUE(press("MoreGamesButton"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string("https://") + BuildSettings::storeWebHost() + "/store/search?q=pub:lavisto&c=apps");
    EXPECT_EQ(Engine::get().sceneName(), "Menu");

    ASSERT_TRUE(press("PlayButton"));
    EXPECT_EQ(Engine::get().sceneName(), "LevelPick");
    EXPECT_EQ(countOf(takeLog(), "On Play!\n"), 1);
}
