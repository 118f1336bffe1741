// Stage files: the plain-text data of one battle scene (the tile layout, the spawn points, the
// base's place, the enemy counts and types, the lives, the follow camera's limits).
//
// Geometry: the map is a grid of tiles of kTileSize world units, `width` columns by `height` rows,
// centred on the world origin. Column 0 is the left edge, row 0 the top edge. Tanks are two tiles
// square; spawn points and the base stand on tile corners (grid points), given as (column, row) of
// the corner counted the same way, so the corner (0, 0) is the map's top-left corner.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

struct StageData {
    static constexpr float kTileSize = 0.24f;

    std::string file;   // where it was read from, for messages
    int width = 0;      // columns of tiles
    int height = 0;     // rows of tiles
    // One string per row, top row first; one character per tile:
    // '.' open ground, 'B' brick, 'R' rock, 'F' forest, 'W' water.
    std::vector<std::string> tiles;

    // Tile corners (column, row) of the spawn points and the base's centre.
    Vec2 playerSpawn{};
    std::array<Vec2, 5> botSpawns{};
    Vec2 base{};

    std::array<int, 4> numOfBot{};  // enemy tanks of type 1 … 4
    std::vector<int> randomBot;     // distinct, ascending, 1 … 4
    int randType = 0;
    int maximumOfBotInMap = 4;
    int playerLive = 3;
    int rateOfItimeInPercent = 25;
    float timeLiveRockWall = 15;

    // Follow camera: off unless the map is larger than the view; limits in world units.
    bool followCamera = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    std::string title;  // optional name of the stage

    // World position of a tile corner and of a tile's centre.
    Vec2 cornerToWorld(Vec2 corner) const {
        return {(corner.x - width / 2.0f) * kTileSize, (height / 2.0f - corner.y) * kTileSize};
    }
    Vec2 tileCenter(int col, int row) const { return cornerToWorld({col + 0.5f, row + 0.5f}); }
    char tileAt(int col, int row) const {
        if (row < 0 || row >= height || col < 0 || col >= width) return '#';
        return tiles[row][col];
    }
};

// Parses a stage file's text. On a fault returns nothing and sets `error` to one line:
// "<file>:<line>:<column>: <what is wrong>".
std::optional<StageData> parseStage(const std::string& text, const std::string& fileName, std::string& error);
// Reads and parses a file; a file that cannot be read gives "<file>: cannot be read".
std::optional<StageData> loadStageFile(const std::string& path, std::string& error);
// The file of stage N in a folder: "<folder>/stage-NN.txt" (two digits at least).
std::string stageFilePath(const std::string& folder, int stage);
