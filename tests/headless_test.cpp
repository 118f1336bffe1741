// Headless runs of the real program: the same seed and input give the same output byte for byte,
// bad options and input lines are refused with one line and status 2, broken stage folders give
// their message without a hang, and the UI is laid out for the window's game area.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
// The process id in the name keeps test programs running at the same time apart, but a second call
// with the same name in one process overwrites the first file. The stream is a temporary, so the
// text is flushed and closed before the path is returned and a program started afterwards reads it
// whole. The caller removes the file.
fs::path tempFile(const std::string& name, const std::string& text) {
    fs::path p = fs::temp_directory_path() / ("brigfort-headless-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(p) << text;
    return p;
}
}  // namespace

TEST(Headless, SameSeedAndInputRepeatTheRunExactly) {
    // Each line is a frame number and an action. Both dumps, at 150 and 400, fall inside the 420
    // frames of the run, so the comparison covers the scene's state as well as the log.
    fs::path input = tempFile("drive.txt",
                              "# drive, turn and fire, and look at the scene now and then\n"
                              "40 joystick LEFT\n"
                              "70 joystick UP\n"
                              "90 fire down\n"
                              "120 fire up\n"
                              "121 joystick release\n"
                              "150 dump\n"
                              "400 dump\n");
    std::string args = "--headless --scene 'Map 1' --frames 420 --seed 11 --input '" + input.string() + "'";
    ProgramOutput a = runProgram(args), b = runProgram(args);
    // The status comes first: two runs that failed in the same way would also compare equal.
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(a.out, b.out);
    // Equality alone would hold if both runs ignored the input, so the dump and the turn have to
    // show in the output.
    EXPECT_NE(a.out.find("dump {\"frame\":150,"), std::string::npos);
    EXPECT_NE(a.out.find("Direction = LEFT!"), std::string::npos);
    // Only the seed differs from the first two runs, so a difference in the output can come from
    // nothing else.
    ProgramOutput c = runProgram("--headless --scene 'Map 1' --frames 420 --seed 12 --input '" + input.string() + "'");
    EXPECT_NE(a.out, c.out) << "another seed sends the enemy tanks in otherwise";
    fs::remove(input);
}

TEST(Headless, BadOptionsAndInputLinesAreRefusedWithOneLine) {
    // With an empty input, args is the whole command line. Otherwise args has to end in --input,
    // because the path of a file holding the input is appended to it.
    struct Case { std::string args; std::string input; std::string message; };
    const std::string folder = fs::temp_directory_path().string();
    // A line of over a million characters (1 << 20 is 1048576). The message expected for it quotes
    // the first 200 and then an ellipsis.
    const std::string hugeLine = "1 joystick " + std::string(1 << 20, 'X') + "\n";
    const Case cases[] = {
        {"--headless --scene Bogus", "", "option --scene: \"Bogus\" is not a scene (Menu, LevelPick, GameOver, Editor, My stages, Map 1 … Map 85)"},
        {"--headless --scene 'Map 0'", "", "option --scene: \"Map 0\" is not a scene"},
        {"--headless --scene 'Map 1\xff'", "", "option --scene: \"Map 1\xff\" is not a scene"},
        {"--headless --frames 5 --input '" + folder + "'", "", "option --input: " + folder + " is a folder, not an input file"},
        {"--headless --frames 5 --input", hugeLine, ":1: joystick takes UP, DOWN, LEFT, RIGHT or release, not \"" + std::string(200, 'X') + "…\""},
        {"--headless --frames zero", "", "option --frames: \"zero\" is not a frame count from 1"},
        {"--headless --frames", "", "option --frames needs a frame count from 1"},
        {"--headless --bogus", "", "unknown option --bogus"},
        {"--headless --renderer opengl", "", "option --renderer: \"opengl\" is not a renderer (auto, software, accelerated)"},
        {"--headless --renderer", "", "option --renderer needs a renderer name"},
        {"--headless --campaign 5-2", "", "option --campaign: \"5-2\" is not stages such as 1-85"},
        {"--campaign 1-85", "", "option --campaign needs --headless"},
        {"--headless --window 12", "", "option --window: \"12\" is not a size such as 1280x720"},
        {"--headless --screenshot x.png", "", "option --screenshot needs --frames N"},
        {"--headless --frames 5 --input", "1 joystick SIDEWAYS\n", ":1: joystick takes UP, DOWN, LEFT, RIGHT or release"},
        {"--headless --frames 5 --input", "# ok\n\n3 fire down\nx fire up\n", ":4: \"x\" is not a frame number from 1"},
        {"--headless --frames 5 --input", "2 dance\n", ":1: unknown action \"dance\""},
        {"--headless --frames 5 --input", "2 swipe left soon\n", ":1: swipe needs its length in seconds"},
        {"--headless --frames 5 --input", "2 press\n", ":1: press needs the name of a button's object"},
        {"--headless --frames 5 --input", "2 pointer 0 down 10 10\n", ":1: pointer takes a finger 1 … 9"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        fs::path input;
        if (!c.input.empty()) {
            input = tempFile("bad.txt", c.input);
            args += " '" + input.string() + "'";
        }
        ProgramOutput r = runProgram(args, 20);
        // Failure messages show at most 1000 characters, in case the huge line is echoed in full.
        std::string shown = r.out.substr(0, 1000);
        EXPECT_EQ(r.status, 2) << args << "\n" << shown;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << args << "\n" << shown;
        // The one newline is the one that ends the message, so nothing else may be printed before
        // or after it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << shown;
        EXPECT_LT(r.out.size(), 600u) << "a readable line, whatever the input holds: " << shown;
        if (!input.empty()) {
            // The path holds the process id and is not in the table, so it is checked apart from
            // the message.
            EXPECT_NE(r.out.find(input.string()), std::string::npos) << "names the file";
            fs::remove(input);
        }
    }
}

TEST(Headless, ProgressIsSavedInTheSaveFolderAtTheEnd) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-headless-save-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could hold a progress file that
    // satisfies the checks below. The program therefore starts with no save folder and has to make
    // it.
    fs::remove_all(dir);
    ProgramOutput r = runProgram("--headless --scene Menu --frames 3 --save-dir '" + dir.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream f(dir / "progress.json");
    // If the file is missing the text is empty and both searches below fail. The extra parentheses
    // keep the line from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"level picked\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"level unlock\": 1"), std::string::npos) << text;
    fs::remove_all(dir);
}

TEST(Headless, AStageFileThatIsNotARegularFileGetsItsMessageWithoutWaiting) {
    fs::path root = fs::temp_directory_path() / ("brigfort-headless-kinds-" + std::to_string(::getpid()));
    fs::remove_all(root);
    struct Case { std::string folder; std::string message; };
    const Case cases[] = {
        {"fifo", "cannot be read: it is not a regular file"},    // opening it would wait for a writer
        {"device", "cannot be read: it is not a regular file"},  // it would never end
        {"folder", "cannot be read: it is a folder"},
    };
    // Each kind gets a folder of its own, since all three stand under the same name, stage-01.txt,
    // the file that Map 1 is read from.
    for (const Case& c : cases) fs::create_directories(root / c.folder);
    ASSERT_EQ(::mkfifo((root / "fifo" / "stage-01.txt").c_str(), 0600), 0);
    // The link itself is harmless to look at; the message expected is about the device it leads
    // to, so the kind has to be judged after following the link.
    fs::create_symlink("/dev/zero", root / "device" / "stage-01.txt");
    fs::create_directory(root / "folder" / "stage-01.txt");
    for (const Case& c : cases) {
        std::string stage = (root / c.folder / "stage-01.txt").string();
        ProgramOutput r = runProgram("--headless --scene 'Map 1' --frames 3 --stages-dir '" + (root / c.folder).string() + "'", 20);
        // Unlike a bad option, which ends with status 2, a stage that cannot be read leaves the
        // run to finish normally.
        EXPECT_EQ(r.status, 0) << c.folder << "\n" << r.out;
        EXPECT_NE(r.out.find(stage + ": " + c.message + "\n"), std::string::npos) << c.folder << "\n" << r.out;
    }
    fs::remove_all(root);
}

// Neither option opens what is not a file: a FIFO that nothing writes or reads would hold the start
// for good, and a device would never end.
TEST(Headless, AnInputOrLogThatIsNotARegularFileIsRefusedWithoutWaiting) {
    fs::path root = fs::temp_directory_path() / ("brigfort-headless-io-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string fifo = (root / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case { std::string args, message; };
    const Case cases[] = {
        {"--input '" + fifo + "'", "option --input: " + fifo + " is a FIFO, not an input file"},
        {"--input /dev/zero", "option --input: /dev/zero is a device, not an input file"},
        {"--log '" + fifo + "'", "option --log: " + fifo + " is a FIFO, not a log file"},
        {"--log /dev/zero", "option --log: /dev/zero is a device, not a log file"},
    };
    for (const Case& c : cases) {
        ProgramOutput r = runProgram("--headless --frames 3 " + c.args, 20);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        // The whole output is compared, so a refused run prints this line and nothing of the game.
        EXPECT_EQ(r.out, "brigfort: " + c.message + "\n") << c.args;
    }
    // A log that is not there yet is made; one that is there is written afresh.
    fs::path log = root / "new.log";
    // The first run finds no log and the second finds the first one's. Had the second appended to
    // it, the file would hold both runs and differ from the second run's output.
    for (int run = 0; run < 2; ++run) {
        ProgramOutput r = runProgram("--headless --frames 3 --log '" + log.string() + "'", 20);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(readFile(log), r.out) << "run " << run;
    }
    fs::remove_all(root);
}

TEST(Headless, DumpWritesBytesThatAreNotUtf8AsReplacementCharacters) {
    // The message screen of a stage that cannot be read shows the path, bytes and all.
    fs::path stages = fs::temp_directory_path() / ("brigfort-headless-" + std::to_string(::getpid()) + "-bad\xff\xfe" + "dir");
    // The folder stays empty, so the stage file is missing and the message has to name a path with
    // the bytes FF and FE, which never occur in UTF-8.
    fs::create_directories(stages);
    fs::path input = tempFile("dump.txt", "2 dump\n");
    ProgramOutput r = runProgram("--headless --scene 'Map 1' --frames 3 --stages-dir '" + stages.string() + "' --input '" +
                                     input.string() + "'",
                                 20);
    EXPECT_EQ(r.status, 0) << r.out;
    // Each bad byte becomes its own U+FFFD, written EF BF BD, so two bytes give two of them. The
    // literal is split before "dir" because the d would otherwise be taken as another hex digit of
    // \xBD.
    EXPECT_NE(r.out.find("-bad\xEF\xBF\xBD\xEF\xBF\xBD" "dir/stage-01.txt: cannot be"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dump {\"frame\":2,\"name\":\"HomeButton\""), std::string::npos) << "the dump goes on past it\n" << r.out;
    fs::remove_all(stages);
    fs::remove(input);
}

TEST(Headless, AWindowOfAnotherShapeLaysTheUiOutForItsGameArea) {
    // The game area keeps 4:3 … 21:9: a narrower window gets bars, and the UI is laid out for the
    // area, so the scene is the same as in a window of the area's own size.
    fs::path input = tempFile("look.txt", "3 dump\n");
    struct Case { std::string window, area; };
    // The first two are narrower than 4:3 and keep their width: 1000 * 3 / 4 = 750 and 1080 * 3 /
    // 4 = 810. The last is wider than 21:9 and keeps its height: 1000 * 21 / 9 = 2333.3, cut to
    // 2333.
    const Case cases[] = {{"1000x1000", "1000x750"}, {"1080x1920", "1080x810"}, {"3000x1000", "2333x1000"}};
    for (const std::string scene : {"LevelPick", "Map 1"}) {
        for (const Case& c : cases) {
            auto run = [&](const std::string& size) {
                return runProgram("--headless --scene '" + scene + "' --frames 3 --window " + size + " --input '" + input.string() + "'", 20);
            };
            ProgramOutput window = run(c.window), area = run(c.area);
            ASSERT_EQ(window.status, 0) << window.out;
            // Makes sure there is a dump to compare, as two runs without one could match as well.
            EXPECT_NE(window.out.find("dump {\"frame\":3,"), std::string::npos) << window.out;
            // The outputs must match to the byte, so nothing printed in such a run may depend on
            // the window's own size, only on the area's.
            EXPECT_EQ(window.out, area.out) << scene << " in " << c.window;
        }
    }
    fs::remove(input);
}
