// The real program: the settings kept across a restart, and leaving from the main menu by Escape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
// Starts the program headless with a scripted input file and judges it by its exit status, its
// printed dumps and its saved files. Both tests go through run(), which writes the script and
// points the program at a save directory inside one temporary directory. That directory is emptied
// before each test and removed after it, so two runs within a test share saved state while the
// tests do not.
class SettingsRunTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("brigfort-settings-run-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    ProgramOutput run(const std::string& script, int frames) {
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the program starts.
        std::ofstream(dir / "input.txt") << script;
        return runProgram("--headless --frames " + std::to_string(frames) + " --save-dir '" + (dir / "save").string() +
                              "' --input '" + (dir / "input.txt").string() + "'",
                          60);
    }
};

TEST_F(SettingsRunTest, SoundAndVolumeAreKeptAcrossARestart) {
    ProgramOutput first = run("3 press SettingsButton\n5 press SoundButton\n7 press VolumeDownButton\n9 press VolumeDownButton\n"
                              "11 press VolumeDownButton\n13 press SettingsCloseButton\n",
                              20);
    ASSERT_EQ(first.status, 0) << first.out;
    // Off after the restart, the volume reading off; sound on again, the volume kept.
    ProgramOutput second = run("3 press SettingsButton\n5 dump\n6 press SoundButton\n8 dump\n", 9);
    ASSERT_EQ(second.status, 0) << second.out;
    for (const char* label : {"SoundButtonLabel", "VolumeValue"}) {
        std::size_t at = second.out.find(std::string("\"frame\":5,\"name\":\"") + label + "\"");
        ASSERT_NE(at, std::string::npos) << label;
        EXPECT_NE(second.out.substr(at, second.out.find('\n', at) - at).find("\"text\":\"OFF\""), std::string::npos) << label;
    }
    EXPECT_NE(second.out.find("\"text\":\"70%\""), std::string::npos) << second.out;
}

TEST_F(SettingsRunTest, EscapeOnTheMenuAsksAndYesEndsTheRunWithTheProgressWritten) {
    // A second Escape answers no; the third asks again, and yes ends the run long before its frames.
    ProgramOutput out = run("3 key Escape\n5 dump\n6 key Escape\n8 dump\n10 key Escape\n12 press QuitYesButton\n40 dump\n", 3000);
    ASSERT_EQ(out.status, 0) << out.out;
    EXPECT_NE(out.out.find("{\"frame\":5,\"name\":\"QuitTitle\""), std::string::npos) << out.out;
    // The frame number is part of the text sought because the same output also holds the dump of
    // frame 5, where the title is expected.
    EXPECT_EQ(out.out.find("{\"frame\":8,\"name\":\"QuitTitle\""), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("Quit\n"), std::string::npos);
    EXPECT_EQ(out.out.find("\"frame\":40"), std::string::npos) << "the run ended at the answer";
    EXPECT_NE(readFile(dir / "save" / "progress.json").find("countRun"), std::string::npos);
}
}  // namespace
