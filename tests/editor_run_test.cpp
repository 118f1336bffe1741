// A scripted headless run of the real program that builds a small stage in the editor with presses,
// pointer and key actions only: from the level picker's "Make", a dragged row of brick, a mirrored
// 2x2 rock block undone and redone, forest by the keyboard cursor, a typed title and two enemy
// tanks; then it saves, test-plays with the autoplay player, returns by the pause menu's home,
// plays the saved stage from "My stages" and returns there. The saved progress is never written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/stage_draft.h"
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
    s += "60 press SaveButton\n64 press AutoplayButton\n65 press TestButton\n";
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

namespace {
// Screen pixels of an 844x390 phone screen: the UI's 720-pixel-high layout times 390 / 720.
constexpr double kPhone = 390.0 / 720.0;
std::string phonePoint(double x, double y) {
    char s[64];
    std::snprintf(s, sizeof s, "%.3f %.3f", x, y);
    return s;
}
// The dumped x of the object named `name` (whose text is `text`, when given) at a frame; -1 when
// no such object is shown then.
double dumpedX(const std::string& out, int frame, const std::string& name, const std::string& text) {
    std::string key = "dump {\"frame\":" + std::to_string(frame) + ",\"name\":\"" + name + "\"";
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
        std::string line = out.substr(at, out.find('\n', at) - at);
        if (!text.empty() && line.find("\"text\":\"" + text + "\"") == std::string::npos) continue;
        return std::stod(line.substr(line.find("\"x\":") + 4));
    }
    return -1;
}
}  // namespace

// On a phone-sized screen: two fingers pinch the map to three times its size about tile (10,10),
// then move together three tiles' width to the left; a tap where tile (10,10) was paints the tile
// now under it, (13,10), and nothing the two fingers touched; FIT shows the whole map again.
TEST(EditorRun, TwoFingersZoomAndPanAndOneFingerPaintsTheTileUnderIt) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-editor-zoom-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The centre of tile (10,10) at the fitted size: the map's top-left at (24, 668) of the layout.
    const double mx = (24 + 10.5 * 24) * kPhone, my = (668 - 10.5 * 24) * kPhone;
    const double tileZoomed = 24 * 3 * kPhone;  // 39 screen pixels
    std::string s = "3 press Brush rock\n";
    s += "5 pointer down " + phonePoint(mx - 20, my) + "\n6 pointer 2 down " + phonePoint(mx + 20, my) + "\n";
    s += "7 pointer move " + phonePoint(mx - 40, my) + "\n7 pointer 2 move " + phonePoint(mx + 40, my) + "\n";
    s += "8 pointer move " + phonePoint(mx - 60, my) + "\n8 pointer 2 move " + phonePoint(mx + 60, my) + "\n";
    s += "9 pointer up " + phonePoint(mx - 60, my) + "\n10 pointer 2 up " + phonePoint(mx + 60, my) + "\n11 dump\n";
    s += "12 pointer down " + phonePoint(mx - 60, my + 30) + "\n12 pointer 2 down " + phonePoint(mx + 60, my + 30) + "\n";
    s += "13 pointer move " + phonePoint(mx - 60 - 3 * tileZoomed, my + 30) + "\n";
    s += "13 pointer 2 move " + phonePoint(mx + 60 - 3 * tileZoomed, my + 30) + "\n";
    s += "14 pointer 2 up " + phonePoint(mx + 60 - 3 * tileZoomed, my + 30) + "\n";
    s += "14 pointer move " + phonePoint(mx - 3 * tileZoomed, my) + "\n";  // one finger left: it never paints
    s += "15 pointer up " + phonePoint(mx - 3 * tileZoomed, my) + "\n";
    s += "17 pointer down " + phonePoint(mx, my) + "\n18 pointer up " + phonePoint(mx, my) + "\n";
    s += "20 press FitButton\n21 dump\n22 press SaveButton\n";
    std::ofstream(dir / "input.txt") << s;
    fs::path stageFile = dir / "zoom.txt";
    ProgramOutput r = runProgram("--headless --window 844x390 --frames 24 --edit '" + stageFile.string() + "' --input '" +
                                 (dir / "input.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("nothing to"), std::string::npos) << r.out;

    double c12 = dumpedX(r.out, 11, "ColumnNumber", "12"), c13 = dumpedX(r.out, 11, "ColumnNumber", "13");
    ASSERT_GT(c12, 0) << r.out;
    EXPECT_NEAR(c13 - c12, tileZoomed, 0.01) << "a tile is 39 pixels wide, zoomed";
    EXPECT_NEAR(dumpedX(r.out, 11, "ColumnNumber", "10"), mx, 0.01) << "tile 10 stays under the fingers' midpoint";
    EXPECT_NEAR(dumpedX(r.out, 21, "MapView", ""), 24 * kPhone, 0.01) << "fitted again: the map's left edge where it started";
    EXPECT_LT(dumpedX(r.out, 21, "ColumnNumber", "1"), 0) << "and every second number, as at the start";

    std::string error;
    auto stage = loadStageFile(stageFile.string(), error);
    ASSERT_TRUE(stage) << error << "\n" << r.out;
    StageDraft want = StageDraft::starter();  // what a new stage starts as
    want.paint(13, 10, 'R', false, false);
    for (int row = 0; row < want.height(); ++row)
        for (int col = 0; col < want.width(); ++col)
            EXPECT_EQ(stage->tiles[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)], want.tileAt(col, row))
                << "tile (" << col << "," << row << "): only (13,10) was painted";
    fs::remove_all(dir);
}
