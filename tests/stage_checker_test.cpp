// The stage checker: every shipped stage passes, and each kind of unplayable stage is refused
// with the problem named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stage/stage_checker.h"
#include "stage/stage_file.h"

namespace {

// Builds stage texts from one standard field, damages them in a chosen way and compares the
// checker's problems with the expected ones. Tile edits go into the text before it is parsed,
// while other faults are set on the parsed stage. Each table case expects an exact number of
// problems in a fixed order, so an edit must not break a second rule by accident. The remaining
// tests run the checker on the stage files on disk, on a path that cannot be read, and on the tile
// areas it measures with.
struct TileEdit {
    int col, row;
    char tile;
};

// The standard 26x26 field, open but for the edits: enemy spawns along the top and the sides,
// the base at the bottom centre (its centre at corner (13,24)) and the player left of it.
std::string standardStage(const std::vector<TileEdit>& edits) {
    // Edits are written before the markers, so a marker wins where both name the same tile.
    // Columns and rows must lie in 0 to 25, as the indexing is unchecked.
    std::vector<std::string> rows(26, std::string(26, '.'));
    for (const TileEdit& e : edits) rows[e.row][e.col] = e.tile;
    // A marker sits on the top-left tile of the middle 2x2, so its spawn or base lies at the
    // corner one further right and down: '1' at tile (0,0) gives (1,1), 'H' at (12,23) gives
    // (13,24), 'P' at (8,24) gives (9,25).
    rows[0][0] = '1';
    rows[0][12] = '2';
    rows[0][24] = '3';
    rows[10][0] = '4';
    rows[10][24] = '5';
    rows[23][12] = 'H';
    rows[24][8] = 'P';
    std::string text = "numOfBot_1 = 10\nnumOfBot_2 = 4\nnumOfBot_3 = 2\nrandomBot = 1, 2, 3\nlayout\n";
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

// A line of tiles from (c0,r0) to (c1,r1), inclusive, along a row or a column.
std::vector<TileEdit> line(int c0, int r0, int c1, int r1, char tile) {
    // The ends must be given in ascending order; a reversed pair yields no tiles.
    std::vector<TileEdit> out;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) out.push_back({c, r, tile});
    return out;
}

std::vector<TileEdit> operator+(std::vector<TileEdit> a, const std::vector<TileEdit>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A wall of `tile` closing off the top-left corner around enemy spawn 1, with a gap of `gap`
// tiles in its bottom side starting at column 1.
std::vector<TileEdit> cornerPen(char tile, int gap) {
    std::vector<TileEdit> pen = line(0, 4, 5, 4, tile) + line(5, 0, 5, 3, tile);
    // The gap is cut from row 4 alone: a gap of 2 removes columns 1 and 2, and a gap of 0 removes
    // nothing because no column is both at least 1 and below 1.
    pen.erase(std::remove_if(pen.begin(), pen.end(), [&](const TileEdit& e) { return e.row == 4 && e.col >= 1 && e.col < 1 + gap; }),
              pen.end());
    return pen;
}

// Rock across the bottom rows but for the base's wall area, an opening above it, and a pocket
// left of it for the player's tank: the only way into the pocket would pass through the base.
std::vector<TileEdit> pocketBehindTheBase() {
    std::vector<TileEdit> out;
    for (int r = 19; r <= 25; ++r)
        for (int c = 0; c <= 25; ++c) {
            bool wallArea = c >= 10 && c <= 15;  // rows 22 to 25, and the opening above in rows 19 to 21
            // The pocket is the 2x2 the player's tank fills at (9,25). Beside it, column 10 is the
            // single free column before the base's tiles start at 11, so a tank two tiles wide
            // cannot pass without overlapping the base. The enemies still reach the base itself
            // through the opening above.
            bool pocket = c >= 8 && c <= 9 && r >= 24;
            if (!wallArea && !pocket) out.push_back({c, r, 'R'});
        }
    return out;
}

std::string stagesDir() { return std::string(BRIGFORT_SOURCE_DIR) + "/data/stages"; }

}  // namespace

TEST(StageChecker, EveryShippedStagePasses) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(stagesDir()))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
    // Directory order is unspecified, so the list is sorted before its first entry is compared
    // with stage 1's path.
    std::sort(files.begin(), files.end());
    // Stops the test on an empty folder, where front() would be undefined and the loop would pass
    // without checking a stage.
    ASSERT_GE(files.size(), 5u);
    EXPECT_EQ(files.front(), stageFilePath(stagesDir(), 1));
    for (const std::string& f : files) {
        std::vector<std::string> problems = checkStageFile(f);
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        EXPECT_TRUE(problems.empty()) << all;
    }
}

TEST(StageChecker, FindsEachKindOfUnplayableStage) {
    struct Case {
        const char* what;
        std::vector<TileEdit> edits;
        // Runs on the parsed stage, so it can set values without going through the parser.
        std::function<void(StageData&)> change;
        std::vector<std::string> expected;  // one fragment per problem, in order; empty: the stage is good
    };
    // Cases without a change still need a callable, since calling an empty std::function throws.
    auto none = [](StageData&) {};
    // The standard spawn covers columns 8 and 9 and would lie on the ring. At (20,25) the tank
    // covers columns 19 and 20, and is about 7.1 tiles from the base, within the limit of 8.
    auto playerOutside = [](StageData& s) { s.playerSpawn = {20, 25}; };  // right of a ring at columns 9 to 16
    const std::vector<Case> cases = {
        {"the plain standard field", {}, none, {}},
        {"no tanks at all", {}, [](StageData& s) { s.numOfBot = {0, 0, 0, 0}; },
         {"t.txt: the stage has no enemy tanks (numOfBot_1 ... numOfBot_4 are all 0), so it could never be won"}},
        {"a type with tanks left out of randomBot", {}, [](StageData& s) { s.numOfBot[3] = 3; },
         {"t.txt: type 4 has 3 tanks but is not in randomBot, so they never enter and the stage cannot be won"}},
        {"randomBot empty, rand_type covers the only type", {},
         [](StageData& s) {
             s.randomBot.clear();
             s.randType = 2;
             s.numOfBot = {0, 5, 0, 0};
         },
         {}},
        {"randomBot empty, rand_type covers one of two types", {},
         [](StageData& s) {
             s.randomBot.clear();
             s.randType = 1;
             // Type t is counted at index t - 1: rand_type 1 covers the 3 tanks of type 1 and
             // leaves the 5 of type 2 uncovered.
             s.numOfBot = {3, 5, 0, 0};
         },
         {"type 2 has 5 tanks but is not in randomBot (nor rand_type)"}},
        {"randomBot out of order", {}, [](StageData& s) { s.randomBot = {3, 1, 2}; },
         {"randomBot 3, 1, 2 must hold distinct types 1 to 4 in ascending order"}},
        {"a negative count", {}, [](StageData& s) { s.numOfBot[1] = -2; }, {"numOfBot_2 is -2; a count cannot be negative"}},
        {"no room in the map", {}, [](StageData& s) { s.maximumOfBotInMap = 0; },
         {"maximumOfBotInMap is 0; below 1 no enemy tank ever enters"}},
        {"no lives", {}, [](StageData& s) { s.playerLive = 0; }, {"playerLive is 0"}},
        {"brick inside the base's wall area", {{10, 22, 'B'}, {15, 25, 'F'}}, none,
         {"the base's wall area (columns 10 to 15, rows 22 to 25) must be open ground, but tile (10,22) at line 28, column 11 is brick "
          "(and 1 more)"}},
        {"the base's wall off the map", {},
         [](StageData& s) {
             s.base = {24, 24};
             // Moved along with the base to stay within 8 tiles of it and, at columns 19 and 20,
             // clear of the wall starting at 21. Otherwise this case would report more than one
             // problem.
             s.playerSpawn = {20, 25};
         },
         {"the base (24,24) puts its wall (columns 21 to 26, rows 22 to 25) outside the 26x26 map"}},
        {"the player's spawn far from the base", {}, [](StageData& s) { s.playerSpawn = {2, 25}; },
         {"the player's spawn (2,25) is 11.0 tiles from the base (13,24); keep it within 8 tiles"}},
        {"an enemy spawn on brick", {{1, 1, 'B'}}, none, {"enemy spawn 1 (1,1): its tank's area lies on brick at tile (1,1) at line 7, column 2"}},
        {"an enemy spawn on water", {{25, 11, 'W'}}, none, {"enemy spawn 5 (25,11): its tank's area lies on water at tile (25,11)"}},
        {"the player's spawn on rock", {{9, 25, 'R'}}, none, {"the player's spawn (9,25): its tank's area lies on rock at tile (9,25)"}},
        {"a spawn on forest is fine", {{1, 0, 'F'}, {25, 11, 'F'}}, none, {}},
        {"the player's tank on the base's wall", {}, [](StageData& s) { s.playerSpawn = {10, 25}; },
         {"the player's spawn (10,25): its tank's area overlaps the base's wall"}},
        {"an enemy spawn off a tile corner", {}, [](StageData& s) { s.botSpawns[2] = {24.5f, 1}; },
         {"enemy spawn 3 (24.5,1) is not on a tile corner"}},
        {"an enemy spawn penned in by rock", cornerPen('R', 0), none,
         {"enemy spawn 1 (1,1) cannot reach the base: rock, water or the map's edge close every way a tank could take",
          "enemy spawn 1 (1,1) cannot reach the player's spawn (9,25)"}},
        {"an enemy spawn penned in by water", cornerPen('W', 0), none,
         {"enemy spawn 1 (1,1) cannot reach the base", "enemy spawn 1 (1,1) cannot reach the player's spawn"}},
        {"a gap one tile wide is too narrow for a tank", cornerPen('R', 1), none,
         {"enemy spawn 1 (1,1) cannot reach the base", "enemy spawn 1 (1,1) cannot reach the player's spawn"}},
        {"a gap two tiles wide lets a tank through", cornerPen('R', 2), none, {}},
        {"a pen of brick is shot open", cornerPen('B', 0), none, {}},
        {"a pen of forest is driven through", cornerPen('F', 0), none, {}},
        {"the base closed in by rock", line(9, 20, 16, 20, 'R') + line(9, 21, 9, 25, 'R') + line(16, 21, 16, 25, 'R'), playerOutside,
         {"enemy spawn 1 (1,1) cannot reach the base", "enemy spawn 2 (13,1) cannot reach the base",
          "enemy spawn 3 (25,1) cannot reach the base", "enemy spawn 4 (1,11) cannot reach the base",
          "enemy spawn 5 (25,11) cannot reach the base"}},
        {"the base behind a brick ring is reached", line(9, 20, 16, 20, 'B') + line(9, 21, 9, 25, 'B') + line(16, 21, 16, 25, 'B'),
         playerOutside, {}},
        {"the tanks may not drive through the base itself", pocketBehindTheBase(), none,
         {"enemy spawn 1 (1,1) cannot reach the player's spawn (9,25)", "enemy spawn 2 (13,1) cannot reach the player's spawn",
          "enemy spawn 3 (25,1) cannot reach the player's spawn", "enemy spawn 4 (1,11) cannot reach the player's spawn",
          "enemy spawn 5 (25,11) cannot reach the player's spawn"}},
        {"an item area smaller than the map", {},
         [](StageData& s) {
             // Both values are short of 2.88. Half the map is 13 tiles or 3.12 units, which makes
             // a tile 0.24, and 3.12 - 0.24 = 2.88.
             s.itemRangeX = 1.8f;
             s.itemRangeY = 2.0f;
         },
         {"the item area +-1.8 x +-2 leaves part of the map without items; this map needs +-2.88 x +-2.88 (its half size less one tile)"}},
        {"an item area past the map's playable part", {}, [](StageData& s) { s.itemRangeY = 3.12f; },
         {"the item area +-2.88 x +-3.12 reaches past where a tank can take the item"}},
        {"follow-camera limits past the map", {},
         [](StageData& s) {
             s.followCamera = true;
             // Past the left edge at -3.12, while maxX stays inside, so one limit is enough to
             // trigger the problem.
             s.minX = -5;
             s.maxX = 1;
         },
         {"the follow camera's limits x -5 to 1, y 0 to 0 reach past the map's edges at +-3.12 x +-3.12"}},
        {"follow-camera limits crossed", {},
         [](StageData& s) {
             s.followCamera = true;
             // Inside the map but above maxY, which stays 0, so the limits are crossed without
             // reaching past an edge.
             s.minY = 1;
         },
         {"the follow camera's limits are crossed"}},
        {"a layout that does not match the map's size", {}, [](StageData& s) { s.tiles.pop_back(); },
         {"the layout has 25 rows but the map is 26 high"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Parsed afresh for each case, so one case's change cannot leak into the next.
        auto stage = parseStage(standardStage(c.edits), "t.txt", error);
        ASSERT_TRUE(stage.has_value()) << error;
        c.change(*stage);
        std::vector<std::string> problems = checkStage(*stage);
        std::string all;
        for (const std::string& p : problems) all += "\n  " + p;
        // Has to stop the test on a mismatch, because the loop below indexes expected by the
        // problem's position.
        ASSERT_EQ(problems.size(), c.expected.size()) << all;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // A result of 0 means the message starts with the file name; the fragment below may
            // match anywhere in it.
            EXPECT_EQ(problems[i].rfind("t.txt: ", 0), 0u) << problems[i];
            EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos) << "expected \"" << c.expected[i] << "\" in" << all;
        }
    }
}

TEST(StageChecker, AFileThatDoesNotLoadGivesTheLoadersMessage) {
    std::vector<std::string> problems = checkStageFile(stagesDir() + "/no-such-stage.txt");
    // A load failure gives one problem and no stage rules are reported on top of it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], stagesDir() + "/no-such-stage.txt: cannot be read");
}

TEST(StageChecker, TheWallAndTankAreasMatchTheirTiles) {
    StageData s;
    s.base = {13, 24};
    TileBox wall = baseWallTiles(s), base = baseTiles(s), tank = tankTiles({9, 25});
    // Both ends are inclusive. Around corner (13,24) the wall spans columns 13 - 3 to 13 + 2 and
    // rows 24 - 2 to 24 + 1, one tile beyond the base's own 4x2 tiles on each side.
    EXPECT_EQ((std::vector<int>{wall.col0, wall.row0, wall.col1, wall.row1}), (std::vector<int>{10, 22, 15, 25}));
    EXPECT_EQ((std::vector<int>{base.col0, base.row0, base.col1, base.row1}), (std::vector<int>{11, 23, 14, 24}));
    EXPECT_EQ((std::vector<int>{tank.col0, tank.row0, tank.col1, tank.row1}), (std::vector<int>{8, 24, 9, 25}));
    EXPECT_FALSE(tank.overlaps(wall));
    // One column further right the tank covers columns 9 and 10 and shares column 10 with the
    // wall; at (9,25) it ends right beside it.
    EXPECT_TRUE(tankTiles({10, 25}).overlaps(wall));
}
