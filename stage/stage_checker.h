// The stage checker: tests that a stage is playable and winnable, beyond what the loader's syntax
// checks catch. Used by the tests over every shipped stage file and by anyone making maps.
//
// It checks that the enemy counts and types let every tank enter (each type with tanks listed in
// randomBot, or rand_type when randomBot is empty; at least one tank; maximumOfBotInMap at least 1),
// that the base's wall ring lies inside the map on open ground, that the player starts near the
// base, that no spawn point's tank area lies on brick, rock or water or on the base's wall, that
// every enemy spawn point can reach the base and the player's spawn (a 2x2 tank moving over open
// ground and forest, or through brick a shell can break), that the item area covers exactly the
// part of the map a tank can reach, and that follow-camera limits stay on the map.
#pragma once
#include <string>
#include <vector>

#include "stage/stage_file.h"

// The base's wall ring, from its centre corner: ±2.25 tiles across and ±2 tiles up and down,
// so it touches the 6 columns base.x-3 … base.x+2 and the 4 rows base.y-2 … base.y+1. The base
// itself (±1.25 by ±1 tiles) touches the columns base.x-2 … base.x+1 and rows base.y-1 … base.y.
struct TileBox {
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0;  // inclusive
    bool contains(int c, int r) const { return c >= col0 && c <= col1 && r >= row0 && r <= row1; }
    bool overlaps(const TileBox& o) const { return col0 <= o.col1 && o.col0 <= col1 && row0 <= o.row1 && o.row0 <= row1; }
};
TileBox baseWallTiles(const StageData& stage);
TileBox baseTiles(const StageData& stage);
// The 2x2 tiles of a tank standing on a tile corner.
TileBox tankTiles(Vec2 corner);

// The player's spawn must lie this close to the base's centre, in tiles.
constexpr float kPlayerSpawnMaxTilesFromBase = 8.0f;

// One problem with the tiles it is about (none for a problem of the header values), for the
// editor, which marks them on the map.
struct StageProblem {
    struct Tile {
        int col = 0, row = 0;
    };
    std::string what;  // without the file's name
    std::vector<Tile> tiles;
};
std::vector<StageProblem> findStageProblems(const StageData& stage);

// Every problem found, one line each ("<file>: <what is wrong>"); empty when the stage is good.
std::vector<std::string> checkStage(const StageData& stage);
// Loads a stage file and checks it; a file that does not load gives the loader's one message.
std::vector<std::string> checkStageFile(const std::string& path);
