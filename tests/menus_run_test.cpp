// A scripted headless run of the real program through the whole menu cycle, driven only by presses
// and swipes: the main menu, the level picker (a swipe to the next page and back), stage 1 from
// its button, a battle that is lost by itself (one enemy tank in a corridor above the base shoots
// its way through the wall), the results screen, and home to the level picker and the menu.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "menus_support.h"

namespace fs = std::filesystem;
using namespace menus_test;

namespace {
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Rock everywhere but a corridor two tiles wide above the base's wall: the enemy tank can only
// drive up and down it, and every shot it fires downwards chips the wall until the base is in
// sight. The player's tank waits in a pocket of its own.
const char* kQuickLoss =
    "title = Quick Loss\n"
    "numOfBot_1 = 1\nrandomBot = 1\nmaximumOfBotInMap = 1\nplayerLive = 1\ncamera = off\n"
    "layout\n"
    "RRRRRRRR\n"
    "RRR1.RP.\n"
    "RRR..R..\n"
    "RRR2.RRR\n"
    "RRR..RRR\n"
    "RRR3.RRR\n"
    "RRR..RRR\n"
    "RRR4.RRR\n"
    "RRR..RRR\n"
    "RRR5.RRR\n"
    "RRR..RRR\n"
    "RRR..RRR\n"
    "RRR..RRR\n"
    "RRR..RRR\n"
    "RRR..RRR\n"
    "R......R\n"
    "R..H...R\n"
    "R......R\n"
    "R......R\n";

double dumpX(const std::string& log, int frame, const std::string& name) {
    std::string head = "dump {\"frame\":" + std::to_string(frame) + ",\"name\":\"" + name + "\"";
    std::size_t at = log.find(head);
    if (at == std::string::npos) return -99999;
    std::size_t end = log.find('\n', at);
    auto j = nlohmann::json::parse(log.substr(at + 5, end - at - 5), nullptr, false);
    return j.is_discarded() ? -99999 : j["x"].get<double>();
}
}  // namespace

TEST(MenusRun, MenuToLevelPickToABattleToTheResultsAndBack) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-menus-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "save");
    std::ofstream(dir / "stages" / "stage-01.txt") << kQuickLoss;
    std::string input =
        "5 press PlayButton\n"   // Menu -> LevelPick (loaded after frame 5)
        "8 dump\n"
        "10 swipe left 0.5\n"    // page 2, then back to page 1
        "40 dump\n"
        "45 swipe right 0.5\n"
        "80 press Level 1\n";    // the battle of stage 1
    // The battle ends by itself a few seconds in and the results follow 2 s later; home is pressed
    // every second from then on: on the results screen (once the count is done) it leads to the
    // level picker, there to the main menu, and in the menu it finds nothing.
    for (int f = 300; f <= 900; f += 30) input += std::to_string(f) + " press HomeButton\n";
    std::ofstream(dir / "input.txt") << input;

    std::string cmd = std::string("'") + BRIGFORT_BINARY + "' --headless --scene Menu --frames 960 --seed 1" + " --save-dir '" +
                      (dir / "save").string() + "' --stages-dir '" + (dir / "stages").string() + "' --input '" +
                      (dir / "input.txt").string() + "' --log '" + (dir / "run.log").string() + "' > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::string log = readFile(dir / "run.log");
    auto lines = linesOf(log);
    EXPECT_TRUE(inOrder(lines, {"On Play!", "Pages =9", "max = 1", "left swipe", "right swipe", "1",
                                "Social SDK: app event PlayLevel:1-5", "GAME OVER!", "On Home!", "Pages =9", "max = 1"}))
        << log.substr(0, 6000);
    EXPECT_EQ(countOf(log, "GAME OVER!\n"), 1);
    EXPECT_EQ(countOf(log, "On Home!\n"), 1);
    EXPECT_EQ(countOf(log, "Pages =9\n"), 2) << "the level picker twice";
    // The count lasts 1.2 s and home is pressed every second: at least one press meets it.
    EXPECT_GE(countOf(log, "nothing to press (HomeButton) in scene \"GameOver\""), 1)
        << "during the count the buttons are out of reach";
    EXPECT_GE(countOf(log, "nothing to press (HomeButton) in scene \"Menu\""), 1) << "the run ends in the main menu";

    // The swipe moved every page by 2000 pixels: stage 11 stands where stage 1 stood.
    double x1 = dumpX(log, 8, "Level 1"), x11 = dumpX(log, 8, "Level 11");
    EXPECT_NEAR(x11 - x1, 2000, 0.01);
    EXPECT_NEAR(dumpX(log, 40, "Level 11"), x1, 0.01);

    auto progress = nlohmann::json::parse(readFile(dir / "save" / "progress.json"), nullptr, false);
    ASSERT_FALSE(progress.is_discarded());
    auto& ints = progress["ints"];
    EXPECT_EQ(ints["countRun"], 2) << "the menu started twice";
    EXPECT_EQ(ints["level picked"], 1);
    EXPECT_EQ(ints["level unlock"], 1);
    EXPECT_EQ(ints["times played"], 1);
    EXPECT_EQ(ints["score"], 0);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(ints["num of bot " + std::to_string(t)], 0);
    EXPECT_EQ(progress["strings"]["isGameSuccess"], "FALSE");
    fs::remove_all(dir);
}
