// Where the program finds its art and stages: from its own place on disk, as an installed or
// unzipped game is laid out, never from the source tree it was built from. Each layout holds a
// stage 1 of its own (the player's tank right above its base), so a run that read the source
// tree's stage 1 instead would not see the base explode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
fs::path scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-data-location-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    fs::copy_file(BRIGFORT_BINARY, dir / "bin" / "brigfort");
    return dir;
}
}  // namespace

TEST(DataLocation, TheProgramReadsTheDataBesideItOrUnderItsPrefix) {
    struct Layout { const char* name; const char* data; };
    for (const Layout& layout : {Layout{"installed", "share/brigfort"}, Layout{"unzipped", "bin/data"}}) {
        SCOPED_TRACE(layout.name);
        fs::path dir = scratch(layout.name);
        fs::create_directories(dir / layout.data / "stages");
        fs::copy(fs::path(BRIGFORT_SOURCE_DIR) / "data" / "art", dir / layout.data / "art");
        std::ofstream(dir / layout.data / "stages" / "stage-01.txt") << ownGoalStage();
        std::ofstream(dir / "input.txt") << "45 joystick DOWN\n46 joystick release\n60 fire down\n";
        // Started by name from the PATH in another folder, as a desktop menu starts it.
        ProgramOutput r = runProgram("--headless --scene 'Map 1' --frames 420 --input '" + (dir / "input.txt").string() + "'", 60,
                                     "env -C / PATH='" + (dir / "bin").string() + "':\"$PATH\" brigfort");
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
        EXPECT_EQ(countOf(r.out, "MainHouse explore!"), 1) << r.out.substr(0, 2000);
        fs::remove_all(dir);
    }
}

TEST(DataLocation, AProgramWithoutItsDataSaysWhereItLooked) {
    fs::path dir = scratch("alone");
    ProgramOutput r = runProgram("--headless --frames 2", 60, "'" + (dir / "bin" / "brigfort").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("brigfort: no game data: neither " + (dir / "bin" / "data").string() + " nor " +
                         (dir / "share" / "brigfort").string() + " holds the folders art and stages"),
              std::string::npos)
        << r.out;
    fs::remove_all(dir);
}
