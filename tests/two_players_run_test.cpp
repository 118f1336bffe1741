// Scripted headless runs of the real program with two players: the way in from the main menu, both
// tanks driving and firing with a friendly shell that stops the other tank for a second, the base
// shot down by a player, and the scripted input's second player's lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
// The dump line of the object named `name` in a frame, or "".
std::string lineOf(const std::string& out, int frame, const std::string& name) {
    for (const std::string& l : dumpOf(out, frame))
        if (l.find("\"name\":\"" + name + "\",") != std::string::npos) return l;
    return "";
}

// 12 x 12: the first player's tank (P) right of the second's (Q) on the bottom row, the base (H)
// left of both, a block of bricks above the second tank. No enemy tanks.
const char* kStage =
    "title = Two players\n"
    "numOfBot_1 = 0\n"
    "playerLive = 3\n"
    "layout\n"
    "1....2....3.\n"
    "............\n"
    "............\n"
    "....BBBB....\n"
    "....BBBB....\n"
    "............\n"
    "............\n"
    "4.........5.\n"
    "............\n"
    "............\n"
    ".H...Q..P...\n"
    "............\n";

struct DuoRun {
    fs::path dir;
    ProgramOutput r;
};

DuoRun runTwoPlayers(const std::string& input, int frames, const std::string& extra = "") {
    DuoRun run;
    run.dir = fs::temp_directory_path() / ("brigfort-two-players-" + std::to_string(::getpid()));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir / "stages");
    fs::create_directories(run.dir / "save");
    std::ofstream(run.dir / "stages" / "stage-01.txt") << kStage;
    std::ofstream(run.dir / "input.txt") << input;
    run.r = runProgram("--headless --players 2 --frames " + std::to_string(frames) + " --seed 3 --stages-dir '" + (run.dir / "stages").string() +
                           "' --save-dir '" + (run.dir / "save").string() + "' --input '" + (run.dir / "input.txt").string() + "' " + extra,
                       120);
    return run;
}
}  // namespace

// The battle runs at 40 frames a second; the tanks are in play and ready to fire by frame 64.
// The first player turns left and fires along the row: the shell stops at the second tank, which
// then stands still, blinking, for a second (40 frames) whatever its player does, and loses no
// life. Then the second player drives up and shoots the bricks above, and the first drives up.
TEST(TwoPlayersRun, BothTanksDriveAndFireAndAFriendlyShellStopsTheOtherForASecond) {
    std::string input =
        "40 joystick LEFT\n41 joystick release\n64 fire down\n67 fire up\n"
        "72 p2 joystick UP\n88 p2 joystick release\n"
        "110 p2 joystick UP\n120 p2 joystick release\n"
        "140 p2 fire down\n143 p2 fire up\n"
        "145 joystick UP\n155 joystick release\n"
        "66 dump\n170 dump\n";
    for (int f = 68; f <= 112; ++f) input += std::to_string(f) + " dump\n";
    DuoRun run = runTwoPlayers(input, 175, "--scene 'Map 1'");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    const std::string& out = run.r.out;

    int blinks = 0;
    for (int f = 68; f <= 104; ++f) {
        std::string l = lineOf(out, f, "Player 2");
        EXPECT_NE(l.find("\"y\":-1.2,"), std::string::npos) << "frame " << f << ": " << l;
        blinks += l.find("\"drawn\":false") != std::string::npos;
    }
    EXPECT_GT(blinks, 4) << "it blinks while it stands";
    EXPECT_NE(lineOf(out, 104, "Lives 2").find("\"text\":\"3\""), std::string::npos);
    EXPECT_NE(lineOf(out, 170, "Player 2").find("\"y\":-0.96,"), std::string::npos) << "free again, it drove a step";
    EXPECT_EQ(countWith(dumpOf(out, 66), "\"name\":\"Brick\","), 8);
    EXPECT_EQ(countWith(dumpOf(out, 170), "\"name\":\"Brick\","), 6) << "the second tank's shell broke two";
    EXPECT_EQ(lineOf(out, 170, "Player").find("\"y\":-1.2,"), std::string::npos) << "the first tank drove up";
    fs::remove_all(run.dir);
}

// The second player shoots the base down: the stage is lost with both players still in, and the
// results go to the mode's own keys, never to the one-player game's.
TEST(TwoPlayersRun, APlayerShootingTheBaseLosesTheStageForBoth) {
    DuoRun run = runTwoPlayers("40 p2 joystick LEFT\n41 p2 joystick release\n64 p2 fire down\n300 p2 fire up\n", 320, "--scene 'Map 1'");
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_NE(run.r.out.find("GAME OVER!"), std::string::npos) << run.r.out;
    auto progress = nlohmann::json::parse(readFile(run.dir / "save" / "progress.json"), nullptr, false);
    ASSERT_TRUE(progress.is_object());
    EXPECT_EQ(progress["strings"]["isGameSuccess"], "FALSE");
    const auto& ints = progress["ints"];
    for (const char* key : {"two players score", "two players score 1", "two players kills 2", "two players num of bot 1"})
        EXPECT_TRUE(ints.contains(key)) << key;
    for (const char* key : {"score", "num of bot 1", "player level", "level unlock", "key hint battles"})
        EXPECT_FALSE(ints.contains(key)) << key;
    fs::remove_all(run.dir);
}

// From the main menu: "2 PLAYERS", a friend, stage 1; the picker names the mode and the stage
// start sends the level-progress event a one-player start sends.
TEST(TwoPlayersRun, TheMainMenuLeadsToABattleForTwo) {
    DuoRun run = runTwoPlayers("3 press TwoPlayersButton\n6 press PartnerPersonButton\n10 dump\n12 press Level 1\n60 dump\n", 62);
    ASSERT_EQ(run.r.status, 0) << run.r.out;
    EXPECT_NE(lineOf(run.r.out, 10, "ModeLabel").find("\"text\":\"2 PLAYERS\""), std::string::npos) << run.r.out;
    EXPECT_NE(run.r.out.find("Social SDK: app event PlayLevel:1-5"), std::string::npos);
    EXPECT_NE(lineOf(run.r.out, 60, "Player 2"), "");
    EXPECT_NE(lineOf(run.r.out, 60, "Joystick 2"), "");
    fs::remove_all(run.dir);
}

TEST(TwoPlayersRun, TheSecondPlayersInputLinesAreCheckedLikeTheFirsts) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"5 p2 press PlayButton\n", "input.txt:1: p2 takes joystick or fire, not \"press\""},
        {"5 p2 joystick SIDEWAYS\n", "input.txt:1: joystick takes UP, DOWN, LEFT, RIGHT or release, not \"SIDEWAYS\""},
        {"5 p2 fire\n", "input.txt:1: fire takes down or up, not \"\""},
    };
    for (const Case& c : cases) {
        DuoRun run = runTwoPlayers(c.line, 10);
        EXPECT_EQ(run.r.status, 2) << c.line;
        EXPECT_NE(run.r.out.find(c.error), std::string::npos) << run.r.out;
        fs::remove_all(run.dir);
    }
}

// The computer partner alone (the person's tank idle by the base) wins the first stage in at
// least 12 of 16 seeds.
TEST(TwoPlayersRun, TheComputerPartnerWinsTheFirstStageWithThePersonIdle) {
    int won = 0;
    std::string results;
    for (int seed = 1; seed <= 16; ++seed) {
        ProgramOutput r = runProgram("--headless --scene 'Map 1' --players 2 --partner cpu --frames 8000 --seed " + std::to_string(seed), 120);
        ASSERT_EQ(r.status, 0) << r.out;
        std::size_t at = r.out.find("Autoplay result:");
        ASSERT_NE(at, std::string::npos) << "seed " << seed;
        std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        results += line + "\n";
        won += line.find(" won=1 ") != std::string::npos;
    }
    EXPECT_GE(won, 12) << results;
}
