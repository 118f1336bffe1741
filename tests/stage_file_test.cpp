// The stage file loader: what a good file gives, and the one-line message, with line and column,
// that each kind of broken file gets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stage/stage_file.h"

namespace {

// A small stage: 10 by 7 tiles. Line numbers below count from 1.
const std::vector<std::string> kSmallStage = {
    "# a small stage for the loader's tests",  // 1
    "title = Test Field",                      // 2
    "numOfBot_1 = 2",                          // 3
    "numOfBot_2 = 1",                          // 4
    "randomBot = 1, 2",                        // 5
    "maximumOfBotInMap = 4",                   // 6
    "playerLive = 3",                          // 7
    "layout",                                  // 8
    "1...2...3.",                              // 9
    "..BB..RR..",                              // 10
    "4.......5.",                              // 11
    "FFWW......",                              // 12
    "....H.....",                              // 13
    "..P.......",                              // 14
    "..........",                              // 15
};

// Ends each line, the last one included, with a newline. A string that itself holds newlines
// therefore counts as several lines in the file.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The small stage with line `n` (1-based) replaced; an empty replacement list leaves it whole.
std::string withLine(int n, const std::string& text) {
    // Works on a copy, so the shared stage stays whole for the next test. n runs from 1 to 15 and
    // is not checked. The other lines keep their numbers, which is what lets the expected
    // positions be read off the stage above.
    std::vector<std::string> lines = kSmallStage;
    lines[n - 1] = text;
    return join(lines);
}

// For cases where one change alone would break another rule, such as moving a mark: the old one
// has to go as the new one comes. Line numbers do not shift.
std::string withLines(std::vector<std::pair<int, std::string>> edits) {
    std::vector<std::string> lines = kSmallStage;
    for (auto& [n, text] : edits) lines[n - 1] = text;
    return join(lines);
}

std::string withInserted(int before, const std::string& text) {
    std::vector<std::string> lines = kSmallStage;
    lines.insert(lines.begin() + (before - 1), text);
    return join(lines);
}

// Cuts the stage short: 8 lines end with "layout" and no rows, 7 lines end before it.
std::string firstLines(int count) { return join({kSmallStage.begin(), kSmallStage.begin() + count}); }

// Uses EXPECT, since ASSERT cannot be used in a function that returns a value. After a failure the
// caller gets a default StageData, so its own checks run on without reading an empty optional.
StageData parseOk(const std::string& text) {
    std::string error;
    auto s = parseStage(text, "t.txt", error);
    EXPECT_TRUE(s.has_value()) << error;
    return s ? *s : StageData{};
}

}  // namespace

TEST(StageFile, ReadsEveryValueAndPlacesTheMarksOnTileCorners) {
    StageData s = parseOk(withInserted(8, "rand_type = 2\nrateOfItimeInPercent = 40\ntimeLiveRockWall = 12.5"));
    EXPECT_EQ(s.file, "t.txt");
    EXPECT_EQ(s.title, "Test Field");
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.height, 7);
    // The small stage names types 1 and 2 only; the counts of types 3 and 4 fall to 0.
    EXPECT_EQ(s.numOfBot, (std::array<int, 4>{2, 1, 0, 0}));
    EXPECT_EQ(s.randomBot, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.randType, 2);
    EXPECT_EQ(s.maximumOfBotInMap, 4);
    EXPECT_EQ(s.playerLive, 3);
    EXPECT_EQ(s.rateOfItimeInPercent, 40);
    EXPECT_FLOAT_EQ(s.timeLiveRockWall, 12.5f);

    // A mark is the top-left tile of a 2x2 area, so the point is the corner below and right of it.
    EXPECT_EQ(s.botSpawns[0], Vec2(1, 1));
    // The '2' is at column 4, row 0, counted from 0, so its corner is one further each way: (5,
    // 1).
    EXPECT_EQ(s.botSpawns[1], Vec2(5, 1));
    EXPECT_EQ(s.botSpawns[2], Vec2(9, 1));
    // The '4' opens the third row: column 0, row 2 gives (1, 3).
    EXPECT_EQ(s.botSpawns[3], Vec2(1, 3));
    EXPECT_EQ(s.botSpawns[4], Vec2(9, 3));
    // Column 2, row 5 gives (3, 6).
    EXPECT_EQ(s.playerSpawn, Vec2(3, 6));
    EXPECT_EQ(s.base, Vec2(5, 5));

    // Marked tiles are open ground; the other tiles are kept as written.
    EXPECT_EQ(s.tiles[0], "..........");
    EXPECT_EQ(s.tiles[1], "..BB..RR..");
    // tileAt takes the column first, then the row.
    EXPECT_EQ(s.tileAt(0, 3), 'F');
    EXPECT_EQ(s.tileAt(2, 3), 'W');
    // Column 10 is one past the last of a 10-wide map; outside the map the answer is '#', not an
    // error.
    EXPECT_EQ(s.tileAt(10, 0), '#');
    // rowLine keeps the file line of each row, so a later message about a tile can still name the
    // right line.
    EXPECT_EQ(s.rowLine.front(), 12);  // three lines were inserted above the layout
    EXPECT_EQ(s.rowLine.back(), 18);

    // The map is centred on the world origin, rows counting down from the top.
    Vec2 base = s.cornerToWorld(s.base);
    // Corner x 5 is half of the width 10, hence 0. For y, half of the height 7 is 3.5, and 3.5 - 5
    // gives 1.5 tiles below the centre, so y is negative.
    EXPECT_NEAR(base.x, 0.0f, 1e-6);
    EXPECT_NEAR(base.y, (3.5f - 5) * StageData::kTileSize, 1e-6);
}

TEST(StageFile, LeftOutKeysTakeTheirDefaults) {
    // The shortest header that passes: one type with a tank, that type in randomBot, and the
    // layout. The rows come from the small stage, whose first eight lines are its header.
    StageData s = parseOk("numOfBot_4 = 1\nrandomBot = 4\nlayout\n" + join({kSmallStage.begin() + 8, kSmallStage.end()}));
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.numOfBot, (std::array<int, 4>{0, 0, 0, 1}));
    EXPECT_EQ(s.randType, 0);
    EXPECT_EQ(s.maximumOfBotInMap, 4);
    EXPECT_EQ(s.playerLive, 3);
    EXPECT_EQ(s.rateOfItimeInPercent, 25);
    EXPECT_FLOAT_EQ(s.timeLiveRockWall, 15.0f);
    EXPECT_TRUE(s.cameraAuto);
    EXPECT_FALSE(s.followCamera);  // the map fits the standard field
}

TEST(StageFile, CommentsBlankLinesAndWindowsLineEndsChangeNothing) {
    StageData plain = parseOk(join(kSmallStage));
    std::string decorated;
    for (std::size_t i = 0; i < kSmallStage.size(); ++i) {
        std::string l = kSmallStage[i];
        // Index 8 is the first row. The blanks before the comment must go with it, because a space
        // inside a row is an unknown tile.
        if (i >= 8) l += "   # row " + std::to_string(i - 8);  // comments after the rows
        // Blanks before the key, around the '=' and after the value are all dropped.
        if (i == 2) l = "  numOfBot_1   =   2   # two of the slowest";
        // The '\r' must not become part of a value or a tile.
        decorated += l + "\r\n";
        if (i == 10) decorated += "\r\n# a comment line inside the layout\r\n";
    }
    StageData s = parseOk(decorated);
    EXPECT_EQ(s.tiles, plain.tiles);
    EXPECT_EQ(s.numOfBot, plain.numOfBot);
    EXPECT_EQ(s.randomBot, plain.randomBot);
    EXPECT_EQ(s.playerSpawn, plain.playerSpawn);
    EXPECT_EQ(s.base, plain.base);
    EXPECT_EQ(s.rowLine[3], 14);  // the row after the two skipped lines keeps its own line number
}

TEST(StageFile, CameraIsFixedOnTheStandardFieldAndFollowsOnALargerMap) {
    // 26 by 26 tiles, the standard field: no follow camera.
    std::string row26(26, '.');
    std::vector<std::string> rows(26, row26);
    // The replaced rows are also 26 tiles wide; a row of another width would be refused.
    rows[0] = "1..........2..........3...";
    rows[8] = "4.......................5.";
    rows[22][12] = 'H';
    rows[24][8] = 'P';
    std::string header = "numOfBot_1 = 1\nrandomBot = 1\nlayout\n";
    StageData standard = parseOk(header + join(rows));
    EXPECT_FALSE(standard.followCamera);
    // Items stay one tile inside the edge: half of 26 is 13 tiles, less one is 12, or 2.88 in
    // world units.
    EXPECT_NEAR(standard.itemRangeX, 13 * 0.24f - 0.24f, 1e-5);
    EXPECT_NEAR(standard.itemRangeY, 13 * 0.24f - 0.24f, 1e-5);

    // 34 by 30 tiles: the camera keeps a 26-tile window inside the map.
    std::vector<std::string> wide;
    // Eight tiles on the right of each row make 34, and four rows more make 30. The marks stay
    // where they were.
    for (const std::string& r : rows) wide.push_back(r + std::string(8, '.'));
    for (int i = 0; i < 4; ++i) wide.push_back(std::string(34, '.'));
    StageData large = parseOk(header + join(wide));
    EXPECT_TRUE(large.followCamera);
    // The map is 34 - 26 = 8 tiles wider than the window, so the camera may move 4 tiles, 0.96
    // units, to either side of the centre. In height 30 - 26 = 4 leaves 2 tiles, 0.48 units.
    EXPECT_NEAR(large.maxX, 4 * 0.24f, 1e-5);
    EXPECT_NEAR(large.minX, -4 * 0.24f, 1e-5);
    EXPECT_NEAR(large.maxY, 2 * 0.24f, 1e-5);
    EXPECT_NEAR(large.minY, -2 * 0.24f, 1e-5);
    // Half of 34 less one tile is 16 tiles, 3.84 units; half of 30 less one is 14 tiles, 3.36.
    EXPECT_NEAR(large.itemRangeX, 17 * 0.24f - 0.24f, 1e-5);
    EXPECT_NEAR(large.itemRangeY, 15 * 0.24f - 0.24f, 1e-5);

    // Limits given in the file, or no follow camera at all.
    StageData given = parseOk(withInserted(8, "camera = -1.5, -0.5, 1.5, .5"));
    // Limits written in the file turn the follow camera on even though this 10 by 7 map would fit
    // the standard field. The last number, .5, shows that the leading zero may be left out.
    EXPECT_FALSE(given.cameraAuto);
    EXPECT_TRUE(given.followCamera);
    EXPECT_FLOAT_EQ(given.minX, -1.5f);
    EXPECT_FLOAT_EQ(given.minY, -0.5f);
    EXPECT_FLOAT_EQ(given.maxX, 1.5f);
    EXPECT_FLOAT_EQ(given.maxY, 0.5f);
    // The same wide map that follows by default stays fixed when the file says so.
    StageData off = parseOk("camera = off\n" + header + join(wide));
    EXPECT_FALSE(off.followCamera);
    EXPECT_FALSE(off.cameraAuto);

    // The battle scene may fit the camera to its own view.
    large.fitCamera({5.0f, 3.3f});
    // fitCamera takes half the view's width and height. Half the map is 17 x 0.24 = 4.08 wide,
    // less than 5, so both x limits close to 0 instead of crossing. Its half height of 3.6 leaves
    // 0.3 to move, which keeps the camera following.
    EXPECT_TRUE(large.followCamera);
    EXPECT_FLOAT_EQ(large.minX, 0.0f);
    EXPECT_FLOAT_EQ(large.maxX, 0.0f);
    EXPECT_NEAR(large.maxY, 3.6f - 3.3f, 1e-5);
}

TEST(StageFile, RandomBotMayBeEmptyWhenRandTypeCoversTheOnlyTypeWithTanks) {
    StageData s = parseOk(withLines({{4, "numOfBot_2 = 0"}, {5, "randomBot =   # none"}, {7, "rand_type = 1"}}));
    EXPECT_TRUE(s.randomBot.empty());
    EXPECT_EQ(s.randType, 1);
}

TEST(StageFile, RefusesABrokenFileWithOneLineNamingLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        // Both count from 1. The column is that of the offending part, not of the line's start: in
        // "playerLive = three" the value begins at column 14.
        int line, column;
        std::string message;  // the start of what follows "t.txt:<line>:<column>: "
    };
    // Where nothing stands at the fault, the position is the nearest place to mend it. A missing
    // value is reported where it would begin, a missing mark on the "layout" line, a missing
    // "layout" on the line after the last. A short row of 9 tiles gives column 10, the first tile
    // lacking; a title starting at column 9 gives 69, its 61st character. Tanks that could never
    // enter are reported at randomBot's value, or at their own count when that list is empty or
    // left out. The binary case passes its length, 10, so that the zero bytes are kept.
    const std::vector<Case> cases = {
        {"unknown key with a near match", withLine(7, "playerLives = 3"), 7, 1, "unknown key 'playerLives' (did you mean 'playerLive'?)"},
        {"unknown key in another case", withLine(7, "PlayerLive = 3"), 7, 1, "unknown key 'PlayerLive' (did you mean 'playerLive'?)"},
        {"unknown key", withLine(7, "  speed = 3"), 7, 3, "unknown key 'speed'; the keys are title, numOfBot_1"},
        {"no equals sign", withLine(7, "playerLive 3"), 7, 1, "expected 'key = value' or 'layout', found 'playerLive 3'"},
        {"no key", withLine(7, " = 3"), 7, 2, "a value with no key before its '='"},
        {"duplicate key", withLine(7, "numOfBot_1 = 3"), 7, 1, "duplicate key 'numOfBot_1' (first set on line 3)"},
        {"not a number", withLine(7, "playerLive = three"), 7, 14, "playerLive must be a whole number, not 'three'"},
        {"a fraction for a count", withLine(3, "numOfBot_1 = 2.5"), 3, 14, "numOfBot_1 must be a whole number, not '2.5'"},
        {"no value", withLine(7, "playerLive =   # none"), 7, 16, "playerLive has no value"},
        {"lives out of range", withLine(7, "playerLive = 0"), 7, 14, "playerLive 0 is out of range 1 to 99"},
        {"count out of range", withLine(3, "numOfBot_1 = 501"), 3, 14, "numOfBot_1 501 is out of range 0 to 500"},
        {"negative count", withLine(3, "numOfBot_1 = -1"), 3, 14, "numOfBot_1 -1 is out of range 0 to 500"},
        {"huge number", withLine(3, "numOfBot_1 = 99999999999999999999"), 3, 14, "numOfBot_1 must be a whole number"},
        {"item rate out of range", withInserted(8, "rateOfItimeInPercent = 101"), 8, 24, "rateOfItimeInPercent 101 is out of range 0 to 100"},
        {"rand_type out of range", withInserted(8, "rand_type = 5"), 8, 13, "rand_type 5 is out of range 0 to 4"},
        {"rock wall time not a number", withInserted(8, "timeLiveRockWall = 1e3"), 8, 20,
         "timeLiveRockWall must be a number such as 15 or 2.5, not '1e3'"},
        {"rock wall time out of range", withInserted(8, "timeLiveRockWall = 0"), 8, 20, "timeLiveRockWall 0 is out of range 0.5 to 600"},
        {"maximum below 1", withLine(6, "maximumOfBotInMap = 0"), 6, 21, "maximumOfBotInMap 0 is below 1: no enemy tank would ever enter"},
        {"randomBot descending", withLine(5, "randomBot = 2, 1"), 5, 16,
         "randomBot must list distinct types in ascending order, but 1 follows 2"},
        {"randomBot repeated", withLine(5, "randomBot = 1,1,2"), 5, 15, "randomBot must list distinct types in ascending order, but 1 follows 1"},
        {"randomBot type 5", withLine(5, "randomBot = 1, 2, 5"), 5, 19, "randomBot type 5 is out of range 1 to 4"},
        {"randomBot type 0", withLine(5, "randomBot = 0, 1, 2"), 5, 13, "randomBot type 0 is out of range 1 to 4"},
        {"randomBot empty entry", withLine(5, "randomBot = 1,,2"), 5, 15, "randomBot has an empty entry"},
        {"randomBot word", withLine(5, "randomBot = 1, two"), 5, 16, "randomBot entry 'two' is not a whole number"},
        {"type with tanks left out of randomBot", withLine(5, "randomBot = 1"), 5, 13,
         "type 2 has 1 tanks (numOfBot_2) but is not in randomBot, so they would never enter"},
        {"randomBot empty and rand_type none", withLine(5, "randomBot ="), 3, 14,
         "type 1 has 2 tanks (numOfBot_1) but randomBot is empty and rand_type is 0"},
        {"randomBot left out and rand_type covers one type", withLine(5, "rand_type = 1"), 4, 14,
         "type 2 has 1 tanks (numOfBot_2) but randomBot is empty and rand_type is 1"},
        {"camera with three numbers", withInserted(8, "camera = 1, 2, 3"), 8, 10,
         "camera must be 'auto', 'off' or four numbers minX, minY, maxX, maxY, not '1, 2, 3'"},
        {"camera word", withInserted(8, "camera = follow"), 8, 10, "camera must be 'auto', 'off' or four numbers"},
        {"camera limit not a number", withInserted(8, "camera = 0, a, 1, 1"), 8, 13, "camera minY must be a number such as 15 or 2.5, not 'a'"},
        {"camera limits crossed", withInserted(8, "camera = 0, 0, -1, 0"), 8, 10, "camera minX 0 is above maxX -1"},
        {"camera limit out of range", withInserted(8, "camera = 0, 0, 0, 5000"), 8, 19, "camera maxY 5000 is out of range -1000 to 1000"},
        {"title too long", withLine(2, "title = " + std::string(70, 'x')), 2, 69, "title is longer than 60 characters"},
        {"unknown tile", withLine(10, "..BB..RRx."), 10, 9, "unknown tile 'x'; the tiles are . B R F W and the marks P 1 2 3 4 5 H"},
        {"lower-case tile", withLine(10, "..bB..RR.."), 10, 3, "unknown tile 'b'"},
        {"space in a row", withLine(10, "..BB ..RR."), 10, 5, "unknown tile a space"},
        {"indented row", withLine(10, "\t..BB..RR."), 10, 1, "unknown tile a tab"},
        {"control byte", withLine(10, std::string("..BB..RR.\x01")), 10, 10, "unknown tile '\\x01'"},
        {"short row", withLine(12, "FFWW....."), 12, 10, "this row has 9 tiles but the rows above have 10"},
        {"long row", withLine(12, "FFWW......."), 12, 11, "this row has 11 tiles but the rows above have 10"},
        {"missing enemy spawn", withLine(11, "4........."), 8, 1, "the layout has no mark for enemy spawn '5'"},
        {"missing player spawn", withLine(14, ".........."), 8, 1, "the layout has no mark for the player's spawn 'P'"},
        {"missing base", withLine(13, ".........."), 8, 1, "the layout has no mark for the base 'H'"},
        {"second player spawn", withLine(15, "P........."), 15, 1,
         "a second mark for the player's spawn 'P' (the first is at line 14, column 3)"},
        {"spawn on the last column", withLine(9, "1...2....3"), 9, 10,
         "enemy spawn '3' is on the map's last column: a mark is the top-left tile of a 2x2 area"},
        {"spawn on the last row", withLines({{14, ".........."}, {15, "..P......."}}), 15, 3,
         "the player's spawn 'P' is on the map's last row"},
        {"a key after the layout", join(kSmallStage) + "playerLive = 4\n", 16, 1,
         "a 'key = value' line after 'layout': the header goes above the layout"},
        {"layout without rows", firstLines(8), 8, 1, "the layout has no rows"},
        {"no layout line", firstLines(7), 8, 1, "the file has no 'layout' line, so no map"},
        {"empty file", "", 1, 1, "the file has no 'layout' line"},
        {"binary junk", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 1, 1, "expected 'key = value' or 'layout', found '\\x7FELF\\x02\\x01\\x01\\x00\\x00\\x00'"},
        {"too wide", "layout\n" + std::string(300, '.') + "\n", 2, 257, "the row is wider than 256 tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by the one before cannot pass for this one's.
        std::string error;
        auto s = parseStage(c.text, "t.txt", error);
        ASSERT_FALSE(s.has_value());
        std::string where = "t.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
        // Only the start is compared, so a case may give just the telling part of a long message.
        // The position in front is always checked in full.
        EXPECT_EQ(error.substr(0, where.size() + c.message.size()), where + c.message) << error;
        // The message quotes text from the file, which must not bring a line break along.
        EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
    }
}

TEST(StageFile, TooManyRowsIsRefusedAtTheFirstRowPastTheLimit) {
    std::string text = "layout\n";
    for (int i = 0; i < 300; ++i) text += "..\n";
    std::string error;
    EXPECT_FALSE(parseStage(text, "t.txt", error));
    EXPECT_EQ(error, "t.txt:258:1: the layout has more than 256 rows");
}

TEST(StageFile, LoadsFromDiskAndNamesAFileThatCannotBeRead) {
    std::string path = ::testing::TempDir() + "stage_file_test_stage.txt";
    {
        // The inner block closes the stream, so everything is on disk before the loader opens the
        // file. Binary mode keeps the line ends as written.
        std::ofstream out(path, std::ios::binary);
        out << join(kSmallStage);
    }
    std::string error;
    auto s = loadStageFile(path, error);
    ASSERT_TRUE(s.has_value()) << error;
    // The path is kept as given, and the messages below start with the same path.
    EXPECT_EQ(s->file, path);
    EXPECT_EQ(s->width, 10);

    {
        std::ofstream out(path, std::ios::binary);
        // Opening the stream again empties the old file, so only the broken stage is left.
        out << withLine(7, "playerLive = -2");
    }
    EXPECT_FALSE(loadStageFile(path, error));
    // Loading from disk gives the parser's message with line and column unchanged, the path
    // standing where "t.txt" stood above.
    EXPECT_EQ(error, path + ":7:14: playerLive -2 is out of range 1 to 99");
    std::remove(path.c_str());

    // The file has just been removed. With no text to point into, the message has neither line nor
    // column.
    EXPECT_FALSE(loadStageFile(path, error));
    EXPECT_EQ(error, path + ": cannot be read");
    // A folder gets a message of its own instead of being read as an empty file.
    EXPECT_FALSE(loadStageFile(::testing::TempDir(), error));
    EXPECT_EQ(error, ::testing::TempDir() + ": cannot be read: it is a folder");
#ifdef _WIN32
    const std::string device = "con.txt";  // the console, in any folder and with any extension
#else
    // Reading it would give no bytes, so without the check for a regular file the message would be
    // about an empty stage.
    const std::string device = "/dev/null";
#endif
    EXPECT_FALSE(loadStageFile(device, error));  // a device is not opened, as a FIFO is not
    EXPECT_EQ(error, device + ": cannot be read: it is not a regular file");
}

TEST(StageFile, StageFilesAreNumberedWithTwoDigitsAtLeast) {
    // One digit is padded with a zero, so that the files of stages 1 to 99 sort in order.
    EXPECT_EQ(stageFilePath("data/stages", 1), "data/stages/stage-01.txt");
    // A slash at the end of the folder is not doubled.
    EXPECT_EQ(stageFilePath("data/stages/", 42), "data/stages/stage-42.txt");
    EXPECT_EQ(stageFilePath("/x", 85), "/x/stage-85.txt");
    // Two digits are the least, not the most: 123 is written in full.
    EXPECT_EQ(stageFilePath("/x", 123), "/x/stage-123.txt");
}
