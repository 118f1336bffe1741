// The menu's demo: 30 seconds of a menu left alone play a stage with the autoplay player on a
// scratch store; any activity, or the stage's end, brings the menu back with the progress untouched.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "flow/progress_keys.h"
#include "platform/store.h"
#include "autoplay/autoplay.h"
#include "scenes/menu_demo.h"
#include "platform/ui.h"
#include "program_run.h"
#include "stage/hud.h"
#include "test_support.h"

class MenuDemoTest : public EngineTest {};

TEST_F(MenuDemoTest, AnIdleMenuPlaysADemoThatLeavesTheProgressAsItWas) {
    Engine::get().LoadSceneNow(Scenes::Menu);
    MenuDemo demo(false);
    frames(2);
    int picked = PlayerPrefs::GetInt(Keys::LevelPicked), unlock = PlayerPrefs::GetInt(Keys::LevelUnlock);
    // Activity keeps the menu; 30 idle seconds start the demo.
    for (int f = 0; f < 29 * 30; ++f) { demo.beforeFrame(f % 300 == 0); frames(1); }
    EXPECT_EQ(Engine::get().sceneName(), Scenes::Menu);
    for (int f = 0; f < 31 * 30 && !demo.running(); ++f) { demo.beforeFrame(false); frames(1); }
    ASSERT_TRUE(demo.running());
    EXPECT_EQ(Engine::get().sceneName(), Scenes::map(1));
    EXPECT_NE(FindObjectOfType<Autoplay>(), nullptr);
    for (int f = 0; f < 90; ++f) { demo.beforeFrame(false); frames(1); }
    PlayerPrefs::SetInt(Keys::LevelUnlock, 40);  // whatever the demo writes is forgotten
    demo.beforeFrame(true);
    frames(1);
    // The menu comes back, and its start runs on a scratch copy too; then the demo is over.
    for (int f = 0; f < 3 && demo.running(); ++f) { demo.beforeFrame(false); frames(1); }
    EXPECT_FALSE(demo.running());
    EXPECT_EQ(Engine::get().sceneName(), Scenes::Menu);
    EXPECT_FALSE(gameConfig().autoplay);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelPicked), picked);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), unlock);
}

namespace {
// Rock everywhere but a corridor above the base: the one enemy tank shoots its way down through
// the wall while the player's tank (the autoplay player's) sits in a closed pocket, so the stage
// is lost by itself a few seconds in.
const char* kLostByItself =
    "title = Lost By Itself\n"
    "numOfBot_1 = 1\nrandomBot = 1\nmaximumOfBotInMap = 1\nplayerLive = 1\ncamera = off\n"
    "layout\n"
    "RRRRRRRR\nRRR1.RP.\nRRR..R..\nRRR2.RRR\nRRR..RRR\nRRR3.RRR\nRRR..RRR\nRRR4.RRR\nRRR..RRR\n"
    "RRR5.RRR\nRRR..RRR\nRRR..RRR\nRRR..RRR\nRRR..RRR\nRRR..RRR\nR......R\nR..H...R\nR......R\nR......R\n";

// Every tank and the base in a pocket of rock of its own: nothing can end this stage.
const char* kNeverEnds =
    "title = Never Ends\n"
    "numOfBot_1 = 1\nrandomBot = 1\nmaximumOfBotInMap = 1\nplayerLive = 1\ncamera = off\n"
    "layout\n"
    "RRRRRRRRRRRRRRRRRRRR\nR1.R2.R3.R4.R5.RRRRR\nR..R..R..R..R..RRRRR\nRRRRRRRRRRRRRRRRRRRR\n"
    "RRRRRRRRRRRRRRRRRRRR\nRRRRRRRRRRRRRRR....R\nRRRRRRRRRRRRRRR.H..R\nRRRRRRRRRRRRRRR....R\n"
    "RRRRRRRRRRRRRRR....R\nRRRRRRRRRRRRRRRRRRRR\nRP.RRRRRRRRRRRRRRRRR\nR..RRRRRRRRRRRRRRRRR\nRRRRRRRRRRRRRRRRRRRR\n";

}  // namespace

// A demo ends after a minute of play, whether or not its battle does.
TEST_F(MenuDemoTest, ADemoWhoseBattleNeverEndsReturnsToTheMenuAfterAMinute) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("brigfort-demo-cap-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "stage-01.txt") << kNeverEnds;
    const std::string stagesBefore = gameConfig().stagesDir;
    gameConfig().stagesDir = dir.string();

    Engine& engine = Engine::get();
    MenuDemo demo(false);
    engine.LoadSceneNow(Scenes::Menu);
    for (int f = 0; f < 31 * 30 && !demo.running(); ++f) { demo.beforeFrame(false); frames(1); }
    ASSERT_TRUE(demo.running());
    double started = engine.realTime;
    for (int f = 0; f < 3; ++f) { demo.beforeFrame(false); frames(1); }
    ASSERT_EQ(engine.sceneName(), Scenes::map(1));
    while (engine.sceneName() != Scenes::Menu && engine.realTime - started < 120) { demo.beforeFrame(false); frames(1); }
    EXPECT_EQ(engine.sceneName(), Scenes::Menu);
    EXPECT_NEAR(engine.realTime - started, MenuDemo::kMostPlaySeconds, 0.2);
    for (int f = 0; f < 3; ++f) { demo.beforeFrame(false); frames(1); }
    EXPECT_FALSE(demo.running());

    gameConfig().stagesDir = stagesBefore;
    fs::remove_all(dir);
}

// A demo played to the stage's end, as the app runs it: the store on a real folder, ticked after
// every frame. The demo's stage is the stage everything in it reads, and neither its results
// screen nor the menu it returns to leaves a trace in the saved progress.
TEST_F(MenuDemoTest, ADemoPlayedToItsEndPlaysItsOwnStageAndLeavesTheSavedFileAsItWas) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("brigfort-demo-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    fs::create_directories(dir / "stages");
    std::ofstream(dir / "stages" / "stage-01.txt") << kLostByItself;
    std::ofstream(dir / "save" / "progress.json")
        << R"({"ints": {"level picked": 7, "level unlock": 7, "countRun": 3, "times played": 5, "level 7": 900}})";
    const std::string stagesBefore = gameConfig().stagesDir;
    gameConfig().stagesDir = (dir / "stages").string();
    Store::open((dir / "save").string());

    Engine& engine = Engine::get();
    MenuDemo demo(false);
    auto frame = [&](bool active) {
        demo.beforeFrame(active);
        engine.Frame(1.0f / 30);
        Store::tick(engine.realTime);
    };
    engine.LoadSceneNow(Scenes::Menu);
    for (int f = 0; f < 30; ++f) frame(false);  // the menu's own start has saved what it saves
    const std::string before = readFile(dir / "save" / "progress.json");
    const auto intsBefore = Store::ints();
    const auto stringsBefore = Store::strings();

    for (int f = 0; f < 31 * 30 && !demo.running(); ++f) frame(false);
    ASSERT_TRUE(demo.running());
    for (int f = 0; f < 3; ++f) frame(false);
    ASSERT_EQ(engine.sceneName(), Scenes::map(1));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelPicked), 1) << "the demo's stage is the one its scene reads";
    auto* label = FindObjectOfType<MapManager>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text->text, "1") << "the heads-up display shows the stage it plays";

    bool sawResults = false;
    for (int f = 0; f < 60 * 30 && demo.running(); ++f) {
        frame(false);
        sawResults = sawResults || engine.sceneName() == Scenes::GameOver;
    }
    EXPECT_TRUE(sawResults) << "the stage ended by itself";
    for (int f = 0; f < 60; ++f) frame(false);
    EXPECT_FALSE(demo.running());
    EXPECT_EQ(engine.sceneName(), Scenes::Menu);
    EXPECT_EQ(Store::ints(), intsBefore);
    EXPECT_EQ(Store::strings(), stringsBefore);
    EXPECT_EQ(readFile(dir / "save" / "progress.json"), before);

    Store::close();
    Store::open("");
    gameConfig().stagesDir = stagesBefore;
    fs::remove_all(dir);
}

// The real program, headless: the same saved file played once for 800 frames (too short for a
// demo) and once for 1600 (a demo of stage 1 plays, is lost and returns to the menu) ends the same.
TEST(MenuDemoRun, AHeadlessRunLeftIdleInTheMenuShowsTheDemosStageAndSavesNothingOfIt) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("brigfort-demo-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "stages");
    std::ofstream(dir / "stages" / "stage-01.txt") << kLostByItself;
    std::ofstream(dir / "input.txt") << "960 dump\n1590 dump\n";
    auto run = [&](const std::string& name, int frames) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "progress.json")
            << R"({"ints": {"level picked": 7, "level unlock": 7, "countRun": 3, "times played": 5, "level 7": 900}})";
        return runProgram("--headless --scene Menu --frames " + std::to_string(frames) + " --save-dir '" +
                          (dir / name).string() + "' --stages-dir '" + (dir / "stages").string() + "' --input '" +
                          (dir / "input.txt").string() + "'");
    };
    ProgramOutput shortRun = run("short", 800), demoRun = run("demo", 1600);
    ASSERT_EQ(shortRun.status, 0) << shortRun.out.substr(0, 2000);
    ASSERT_EQ(demoRun.status, 0) << demoRun.out.substr(0, 2000);
    EXPECT_EQ(shortRun.out.find("Autoplay result"), std::string::npos);
    EXPECT_NE(demoRun.out.find("Autoplay result: stage=1 won=0"), std::string::npos) << demoRun.out.substr(0, 2000);
    std::size_t at = demoRun.out.find(R"(dump {"frame":960,"name":"Stage",)");
    ASSERT_NE(at, std::string::npos) << "the demo's stage at frame 960";
    auto stage = nlohmann::json::parse(demoRun.out.substr(at + 5, demoRun.out.find('\n', at) - at - 5), nullptr, false);
    EXPECT_EQ(stage.value("text", ""), "1") << "the heads-up display shows the stage the demo plays";
    EXPECT_NE(demoRun.out.find(R"(dump {"frame":1590,"name":"PlayButton")"), std::string::npos) << "back in the menu";
    EXPECT_EQ(readFile(dir / "demo" / "progress.json"), readFile(dir / "short" / "progress.json"));
    fs::remove_all(dir);
}
