// A scripted headless run of the real program on a small stage of our own: the tank drives left,
// turns and drives up, fires and breaks two bricks, the game is paused and resumed, and the pause
// menu's home button leads to the main menu.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
// A 12 x 12 field: the tank (P) at the bottom right, a block of eight bricks above the middle,
// the base (H) bottom left. No enemy tanks.
const char* kStage =
    "# A small field for a scripted run of the player's tank.\n"
    "title = Player run\n"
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
    ".H......P...\n"
    "............\n";

// The tank comes into play at frame 31. Held LEFT from frame 40: a turn in place, then two steps
// to x = 0.24, under the bricks' right half; slid to UP, two steps; one shell up; pause, resume,
// pause again and home.
const char* kInput =
    "40 joystick LEFT\n"
    "60 joystick UP\n"
    "75 joystick release\n"
    "80 dump\n"
    "81 fire down\n"
    "83 fire up\n"
    "120 dump\n"
    "125 press PauseButton\n"
    "130 press PauseButton\n"
    "135 press PauseButton\n"
    "140 press HomeButton\n"
    "145 dump\n";
}  // namespace

TEST(PlayerRun, TheTankDrivesTurnsFiresBreaksABrickAndThePauseMenuLeadsHome) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-player-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "stages");
    std::ofstream(dir / "stages" / "stage-01.txt") << kStage;
    std::ofstream(dir / "input.txt") << kInput;

    ProgramOutput r = runProgram("--headless --scene 'Map 1' --frames 150 --seed 3 --stages-dir '" + (dir / "stages").string() + "' --save-dir '" +
                dir.string() + "' --input '" + (dir / "input.txt").string() + "' --log '" + (dir / "log.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string log = readFile(dir / "log.txt");

    // The log lines, in the order the run makes them.
    const char* lines[] = {"Player Level: ===================================================1\n", "Direction = LEFT!\n",
                           "Direction = UP!\n", "On Fire funtion!\n", "OnPause!True\n", "OnPause!False\n", "OnPause!True\n"};
    std::size_t at = 0;
    for (const char* l : lines) {
        std::size_t found = log.find(l, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << l << "\n" << log;
        if (found != std::string::npos) at = found + 1;
    }

    // Two steps left and two up from the spawn corner (9, 11): the tile corner (7, 9).
    std::vector<std::string> before = dumpOf(r.out, 80), after = dumpOf(r.out, 120), home = dumpOf(r.out, 145);
    EXPECT_EQ(countWith(before, "\"name\":\"Player\",\"tag\":\"Player\",\"x\":0.24,\"y\":-0.72,"), 1) << r.out;
    // The shell struck the block's lower row either side of x = 0.24: two of its eight bricks.
    EXPECT_EQ(countWith(before, "\"name\":\"Brick\","), 8);
    EXPECT_EQ(countWith(after, "\"name\":\"Brick\","), 6);

    // Home: the main menu, with no battle left.
    EXPECT_EQ(countWith(home, "\"name\":\"PlayButton\""), 1) << r.out;
    EXPECT_EQ(countWith(home, "\"name\":\"Player\""), 0);
    fs::remove_all(dir);
}
