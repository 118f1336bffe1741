// A whole stage played by the real program, headless: four enemy tanks shuttle along a corridor
// across the end of the player's lane, the player holds fire up the lane and destroys them one by
// one, and the stage is won.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The enemy tanks enter at the five spawn points along the corridor of rows 1 and 2, which is
// closed by rock but for the opening at columns 12 and 13. The player's lane runs down from it to
// the player's spawn; the base stands in a room of its own, which no tank reaches. The enemy
// tanks turn only where they are blocked, so they drive along the corridor, across the lane,
// and never look down it.
const char* kStage = R"(# The corridor: enemy tanks cross the end of the player's lane.
title = Crossing
numOfBot_1 = 2
numOfBot_2 = 1
numOfBot_3 = 1
randomBot = 1, 2, 3
maximumOfBotInMap = 4
playerLive = 3
rateOfItimeInPercent = 0
camera = off

layout
RRRRRRRRRRRRRRRRRRRRRRRRRR
R1..2..3.........4...5...R
R........................R
RRRRRRRRRRRR..RRRRRRRRRRRR
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R...........
...........R..R.RRRRRRRRRR
...........R..R.R........R
...........RP.R.R........R
...........R..R.R..H.....R
...........RRRR.R........R
................R........R
................RRRRRRRRRR
)";

struct Outcome {
    int status = -1;
    std::string log;
    nlohmann::json progress;
};

class StageRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brigfort-enemy-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "stages");
        std::ofstream(dir / "stages" / "stage-01.txt") << kStage;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays stage 1 from a saved game in which stage 1 is picked and the highest unlocked one,
    // holding fire from frame 40; `input` adds lines (dumps).
    Outcome play(int frames, const std::string& input) {
        fs::path save = dir / "save";
        fs::remove_all(save);
        fs::create_directories(save);
        std::ofstream(save / "progress.json") << R"({"ints": {"level picked": 1, "level unlock": 1}, "strings": {}})";
        std::ofstream(dir / "input.txt") << "40 fire down\n" << input;
        fs::path log = dir / "log.txt";
        std::string cmd = std::string("'") + BRIGFORT_BINARY + "' --headless --scene 'Map 1' --frames " + std::to_string(frames) +
                          " --seed 4 --save-dir '" + save.string() + "' --stages-dir '" + (dir / "stages").string() +
                          "' --input '" + (dir / "input.txt").string() + "' --log '" + log.string() + "' > /dev/null 2>&1";
        Outcome r;
        int st = std::system(cmd.c_str());
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::stringstream ss;
        ss << std::ifstream(log).rdbuf();
        r.log = ss.str();
        std::ifstream pj(save / "progress.json");
        if (pj) r.progress = nlohmann::json::parse(pj, nullptr, false);
        return r;
    }

    // From the dump lines: the enemies-left label of each dumped frame, and whether the frame
    // was still in the battle scene.
    struct Frame {
        long frame;
        bool battle = false;
        std::string enemiesLeft;
    };
    static std::vector<Frame> frames(const std::string& log) {
        std::vector<Frame> out;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("dump ", 0) != 0) continue;
            auto j = nlohmann::json::parse(line.substr(5), nullptr, false);
            if (j.is_discarded()) continue;
            long f = j.value("frame", 0L);
            if (out.empty() || out.back().frame != f) out.push_back({f, false, ""});
            std::string name = j.value("name", "");
            if (name == "GameManager") out.back().battle = true;
            if (name == "Enemies") out.back().enemiesLeft = j.value("text", "");
        }
        return out;
    }

    fs::path dir;
};
}  // namespace

TEST_F(StageRun, ThePlayerDestroysEveryEnemyTankAndTheStageEndsWonTwoSecondsBeforeTheResults) {
    constexpr int kFrames = 40 * 150;
    // First run: a look at the scene every 10 frames finds when the last enemy tank went.
    std::string sparse;
    for (int f = 10; f < kFrames; f += 10) sparse += std::to_string(f) + " dump\n";
    Outcome first = play(kFrames, sparse);
    ASSERT_EQ(first.status, 0) << first.log.substr(0, 2000);
    std::vector<Frame> seen = frames(first.log);
    long lastKill = -1;
    std::vector<std::string> counts;
    for (const Frame& f : seen) {
        if (!f.battle) break;
        if (counts.empty() || counts.back() != f.enemiesLeft) counts.push_back(f.enemiesLeft);
        if (f.enemiesLeft == "0" && lastKill < 0) lastKill = f.frame;
    }
    ASSERT_GT(lastKill, 0) << "the enemy tanks were not all destroyed";
    // The enemy deaths, one after the other (two may fall between two looks).
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts.front(), "4");
    EXPECT_EQ(counts.back(), "0");
    for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LT(std::stoi(counts[i]), std::stoi(counts[i - 1]));

    const std::string& log = first.log;
    std::size_t over = log.find("GAME OVER!");
    ASSERT_NE(over, std::string::npos);
    EXPECT_EQ(log.find("GAME OVER!", over + 1), std::string::npos) << "the stage ended once";

    // The outcome: won, the next stage unlocked, the kills of each type, their points, the level.
    const auto& ints = first.progress["ints"];
    EXPECT_EQ(first.progress["strings"].value("isGameSuccess", ""), "TRUE");
    EXPECT_EQ(ints.value("level unlock", 0), 2);
    EXPECT_EQ(ints.value("num of bot 1", -1), 2);
    EXPECT_EQ(ints.value("num of bot 2", -1), 1);
    EXPECT_EQ(ints.value("num of bot 3", -1), 1);
    EXPECT_EQ(ints.value("num of bot 4", -1), 0);
    EXPECT_EQ(ints.value("score", 0), 2 * 100 + 200 + 300);
    EXPECT_EQ(ints.value("player level", 0), 1);

    // Second run, the same seed and input and a look at every frame around the end: the kill
    // frame and the switch to the results scene 2 s of game time later.
    std::string dense = sparse;
    for (long f = lastKill - 10; f <= lastKill + 100; ++f)
        if (f % 10 != 0) dense += std::to_string(f) + " dump\n";
    Outcome second = play(static_cast<int>(lastKill) + 110, dense);
    ASSERT_EQ(second.status, 0);
    long killSeen = -1, results = -1;
    for (const Frame& f : frames(second.log)) {
        if (f.battle && f.enemiesLeft == "0" && killSeen < 0) killSeen = f.frame;
        if (!f.battle && killSeen > 0 && results < 0) results = f.frame;
    }
    ASSERT_GT(killSeen, 0);
    ASSERT_GT(results, 0) << "the results scene never came";
    // A dump shows the scene as the frame before left it: the kill happened in frame killSeen - 1,
    // the load at the end of frame results - 1. The run goes at 40 frames a second: the
    // level-progress sender sets that target when the program starts, and no main menu runs
    // here to set 30. So 2 s of game time are 80 frames.
    EXPECT_EQ(results - killSeen, 80);
    EXPECT_NE(second.log.find("GAME OVER!"), std::string::npos);

}
