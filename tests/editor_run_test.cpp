// A scripted headless run of the real program that builds a small stage in the editor with presses,
// pointer and key actions only: from the level picker's "Make", a dragged row of brick, a mirrored
// 2x2 rock block undone and redone, forest by the keyboard cursor, a typed title and two enemy
// tanks; then it saves, test-plays with the autoplay player, returns by the pause menu's home,
// plays the saved stage from "My stages" and returns there. The saved progress is never written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "stage/stage_file.h"

namespace fs = std::filesystem;

namespace {
// The centre of a tile of the editor's map on a 1280x720 screen, in the input's screen pixels.
std::string at(int col, int row) { return std::to_string(24 + 24 * col + 12) + " " + std::to_string(668 - 24 * row - 12); }

std::string script() {
    std::string s = "3 press MakeButton\n10 press Brush brick\n12 pointer down " + at(2, 6) + "\n";
    for (int c = 3; c <= 10; ++c) s += std::to_string(10 + c) + " pointer move " + at(c, 6) + "\n";
    s += "22 pointer up " + at(10, 6) + "\n";
    s += "24 key B\n25 key M\n26 key 3\n27 pointer down " + at(4, 12) + "\n28 pointer up " + at(4, 12) + "\n";
    s += "30 key ctrl+Z\n31 key ctrl+Y\n32 key B\n33 key 4\n34 key Up\n35 key Up\n36 key Left\n37 key Space\n";
    s += "40 press TitleButton\n41 text Script Fort\n42 key Return\n44 press StageTab\n45 press Tanks1DownMore\n";
    for (int i = 0; i < 8; ++i) s += std::to_string(46 + i) + " press Tanks1Down\n";
    s += "60 press SaveButton\n62 press MessageOkButton\n64 press AutoplayButton\n65 press TestButton\n";
    s += "200 press PauseButton\n205 press HomeButton\n215 dump\n";
    s += "220 press BackButton\n230 press Play script-fort.txt\n300 press PauseButton\n305 press HomeButton\n315 dump\n";
    return s;
}

bool sceneHas(const std::string& out, int frame, const std::string& name) {
    return out.find("dump {\"frame\":" + std::to_string(frame) + ",\"name\":\"" + name + "\"") != std::string::npos;
}
}  // namespace

TEST(EditorRun, BuildsSavesPlaysAndReturnsByScriptedInput) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-editor-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script();
    ProgramOutput r = runProgram("--headless --scene LevelPick --frames 320 --save-dir '" + (dir / "save").string() + "' --input '" +
                                 (dir / "input.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("nothing to"), std::string::npos) << "every action found its control\n" << r.out;
    EXPECT_NE(r.out.find("Editor: Saved as script-fort.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Editor: test play"), std::string::npos);
    EXPECT_TRUE(sceneHas(r.out, 215, "MapView")) << "back in the editor after the test play";
    EXPECT_TRUE(sceneHas(r.out, 315, "Stage script-fort.txt")) << "back in My stages after the custom play";
    EXPECT_FALSE(fs::exists(dir / "save" / "progress.json")) << "no saved key was written";

    std::string error;
    auto stage = loadStageFile((dir / "save" / "stages" / "script-fort.txt").string(), error);
    ASSERT_TRUE(stage) << error;
    EXPECT_EQ(stage->title, "Script Fort");
    EXPECT_EQ(stage->numOfBot[0], 2);
    EXPECT_EQ(stage->tiles[6], "..BBBBBBBBB...............") << "the dragged row";
    EXPECT_EQ(stage->tiles[12], "....RR..............RR....") << "the mirrored block, undone and redone";
    EXPECT_EQ(stage->tiles[13], "....RR..............RR....");
    EXPECT_EQ(stage->tiles[11], "...........F..F...........") << "forest by the keyboard cursor, mirrored";
    fs::remove_all(dir);
}
