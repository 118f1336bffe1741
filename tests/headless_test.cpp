// Headless runs of the real program: the same seed and input give the same output byte for byte,
// and bad options and input lines are refused with one line and status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
fs::path tempFile(const std::string& name, const std::string& text) {
    fs::path p = fs::temp_directory_path() / ("brigfort-headless-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(p) << text;
    return p;
}
}  // namespace

TEST(Headless, SameSeedAndInputRepeatTheRunExactly) {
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
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("dump {\"frame\":150,"), std::string::npos);
    EXPECT_NE(a.out.find("Direction = LEFT!"), std::string::npos);
    ProgramOutput c = runProgram("--headless --scene 'Map 1' --frames 420 --seed 12 --input '" + input.string() + "'");
    EXPECT_NE(a.out, c.out) << "another seed sends the enemy tanks in otherwise";
    fs::remove(input);
}

TEST(Headless, BadOptionsAndInputLinesAreRefusedWithOneLine) {
    struct Case { std::string args; std::string input; std::string message; };
    const Case cases[] = {
        {"--headless --frames zero", "", "option --frames: \"zero\" is not a frame count from 1"},
        {"--headless --frames", "", "option --frames needs a frame count from 1"},
        {"--headless --bogus", "", "unknown option --bogus"},
        {"--headless --window 12", "", "option --window: \"12\" is not a size such as 1280x720"},
        {"--headless --screenshot x.png", "", "option --screenshot needs --frames N"},
        {"--headless --frames 5 --input", "1 joystick SIDEWAYS\n", ":1: joystick takes UP, DOWN, LEFT, RIGHT or release"},
        {"--headless --frames 5 --input", "# ok\n\n3 fire down\nx fire up\n", ":4: \"x\" is not a frame number from 1"},
        {"--headless --frames 5 --input", "2 dance\n", ":1: unknown action \"dance\""},
        {"--headless --frames 5 --input", "2 swipe left soon\n", ":1: swipe needs its length in seconds"},
        {"--headless --frames 5 --input", "2 press\n", ":1: press needs the name of a button's object"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        fs::path input;
        if (!c.input.empty()) {
            input = tempFile("bad.txt", c.input);
            args += " '" + input.string() + "'";
        }
        ProgramOutput r = runProgram(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        if (!input.empty()) {
            EXPECT_NE(r.out.find(input.string()), std::string::npos) << "names the file";
            fs::remove(input);
        }
    }
}

TEST(Headless, ProgressIsSavedInTheSaveFolderAtTheEnd) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-headless-save-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ProgramOutput r = runProgram("--headless --scene Menu --frames 3 --save-dir '" + dir.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream f(dir / "progress.json");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"level picked\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"level unlock\": 1"), std::string::npos) << text;
    fs::remove_all(dir);
}
