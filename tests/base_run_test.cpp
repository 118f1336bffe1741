// A scripted headless run of the real program in which the player's tank, standing right above its
// own base, turns round and shoots through the wall into the base: the base explodes once, the
// stage is lost and one game-over label slides to the map's reference point.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

// Writes a stage and a timed input script into a scratch directory, runs the program on them as a
// child process, and judges the run by its log and saved progress alone. The log is read twice:
// first for the order of the two messages, then line by line for the JSON dumps, which are grouped
// by frame and compared with the explosion's place in the text.
TEST(BaseRun, PlayerShootsItsOwnBaseAndTheStageIsLost) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-base-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "save");
    std::ofstream(dir / "stages" / "stage-01.txt") << ownGoalStage();
    std::string input =
        "# the tank is alive 1 s after the start; a short press turns it round, then it fires and holds\n"
        "45 joystick DOWN\n"
        "46 joystick release\n"
        "60 fire down\n";
    // Dumps come every 10 frames up to the last one, so the label is sampled both before and after
    // the explosion.
    for (int f = 100; f <= 420; f += 10) input += std::to_string(f) + " dump\n";
    std::ofstream(dir / "input.txt") << input;

    std::string cmd = std::string("'") + BRIGFORT_BINARY + "' --headless --scene 'Map 1' --frames 420 --seed 5" +
                      " --save-dir '" + (dir / "save").string() + "' --stages-dir '" + (dir / "stages").string() +
                      "' --input '" + (dir / "input.txt").string() + "' --log '" + (dir / "run.log").string() +
                      "' > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // The exit code means something only if the process ended by itself, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::string log = readFile(dir / "run.log");
    EXPECT_EQ(countOf(log, "MainHouse explore!"), 1) << log.substr(0, 4000);
    EXPECT_EQ(countOf(log, "GAME OVER!"), 1);
    std::size_t exploded = log.find("MainHouse explore!");
    ASSERT_NE(exploded, std::string::npos);
    EXPECT_LT(exploded, log.find("GAME OVER!")) << "the base's explosion ends the stage";

    // With exceptions off, malformed JSON gives a discarded value, which the next line turns into
    // a plain test failure.
    auto progress = nlohmann::json::parse(readFile(dir / "save" / "progress.json"), nullptr, false);
    ASSERT_FALSE(progress.is_discarded());
    EXPECT_EQ(progress["strings"].value("isGameSuccess", ""), "FALSE");

    // Per dumped frame of the battle: the game-over labels and where they stand.
    struct Frame { bool battle = false; int labels = 0; double x = 0, y = 0; std::size_t at = 0; };
    std::map<int, Frame> dumps;
    std::istringstream lines(log);
    std::size_t offset = 0;
    // The offset advances in the loop's step, so lines skipped by continue still count; the extra
    // 1 is the newline getline removes.
    for (std::string line; std::getline(lines, line); offset += line.size() + 1) {
        if (line.rfind("dump ", 0) != 0) continue;
        auto j = nlohmann::json::parse(line.substr(5), nullptr, false);
        if (j.is_discarded()) continue;
        Frame& f = dumps[j.value("frame", 0)];
        // One frame spans several dump lines, so this ends as the offset of the frame's last one.
        f.at = offset;
        if (j.value("name", "") == "MainHouse") f.battle = true;
        if (j.value("name", "") == "GameOverLabel") {
            ++f.labels;
            f.x = j.value("x", 0.0);
            f.y = j.value("y", 0.0);
        }
    }
    int framesWithLabel = 0;
    // Far from zero, so the final position check cannot pass without a label having been seen.
    double lastX = 1e9, lastY = 1e9;
    // The map runs in frame order, which leaves the latest battle frame's label position in lastX
    // and lastY.
    for (auto& [frame, f] : dumps) {
        if (!f.battle) continue;
        if (f.at < exploded) {
            EXPECT_EQ(f.labels, 0) << "frame " << frame;
            continue;
        }
        EXPECT_EQ(f.labels, 1) << "one game-over label, frame " << frame;
        ++framesWithLabel;
        lastX = f.x;
        lastY = f.y;
    }
    ASSERT_GE(framesWithLabel, 2) << "the battle went on for a while after the base was destroyed";
    EXPECT_NEAR(lastX, 0.0, 1e-3) << "the label came to rest on the map's reference point";
    EXPECT_NEAR(lastY, 0.0, 1e-3);
    // A failed ASSERT returns before this, leaving the directory and its log for inspection.
    fs::remove_all(dir);
}
