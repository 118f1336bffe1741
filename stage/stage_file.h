// Stage files: the plain-text data of one battle scene (the tile layout, the spawn points, the
// base's place, the enemy counts and types, the lives, the follow camera's limits).
//
// Geometry: the map is a grid of tiles of kTileSize world units, `width` columns by `height` rows,
// centred on the world origin. Column 0 is the left edge, row 0 the top edge. Tanks are two tiles
// square; spawn points and the base stand on tile corners (grid points), given as (column, row) of
// the corner counted the same way, so the corner (0, 0) is the map's top-left corner.
// The text format is described in docs/stage-format.md.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/tile_kinds.h"
#include "platform/math.h"

struct StageData {
    static constexpr float kTileSize = ::kTileSize;
    // The standard field: 26 by 26 tiles. A larger map scrolls with the follow camera.
    static constexpr int kViewTiles = 26;
    static constexpr int kMaxSide = 256;  // most columns or rows a stage file may have

    std::string file;   // where it was read from, for messages
    int width = 0;      // columns of tiles
    int height = 0;     // rows of tiles
    // One string per row, top row first; one character per tile:
    // '.' open ground, 'B' brick, 'R' rock, 'F' forest, 'W' water.
    std::vector<std::string> tiles;
    std::vector<int> rowLine;  // file line of each row, for messages (empty when built in code)

    // Tile corners (column, row) of the spawn points and the base's centre.
    Vec2 playerSpawn{};
    std::array<Vec2, 5> botSpawns{};
    Vec2 base{};
    // The second player's spawn ('Q'), which a stage may leave out (see secondPlayerSpawn).
    bool hasSecondSpawn = false;
    Vec2 secondSpawn{};

    std::array<int, 4> numOfBot{};  // enemy tanks of type 1 … 4
    std::vector<int> randomBot;     // distinct, ascending, 1 … 4
    int randType = 0;
    int maximumOfBotInMap = 4;
    int playerLive = 3;
    int rateOfItimeInPercent = 25;
    float timeLiveRockWall = 15;

    // Follow camera: off unless the map is larger than the view; limits in world units.
    // With "camera = auto" (the default) the loader turns it on for a map larger than the standard
    // field and sets limits that keep a 26-by-26-tile window inside the map (see fitCamera).
    bool followCamera = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool cameraAuto = true;  // the limits came from the map's size, not from the file

    // Half-size of the area where the power-up item lands, around the world origin: the map less
    // its outermost ring of tiles, so that every place the item can land is a place a tank's
    // centre can reach. Set by the loader from the map's size (itemRangeNeeded).
    float itemRangeX = 0, itemRangeY = 0;

    std::string title;  // optional name of the stage

    // Read as a draft only: bit i is set when mark i (P, 1 … 5, H) is missing from the layout, whose
    // place above then stays (0, 0).
    unsigned missingMarks = 0;

    // World position of a tile corner and of a tile's centre.
    Vec2 cornerToWorld(Vec2 corner) const {
        return {(corner.x - width / 2.0f) * kTileSize, (height / 2.0f - corner.y) * kTileSize};
    }
    Vec2 tileCenter(int col, int row) const { return cornerToWorld({col + 0.5f, row + 0.5f}); }
    char tileAt(int col, int row) const {
        if (row < 0 || row >= height || col < 0 || col >= width) return '#';
        if (row >= static_cast<int>(tiles.size()) || col >= static_cast<int>(tiles[row].size())) return '#';
        return tiles[row][col];
    }
    // Half width and half height of the map in world units.
    Vec2 halfSize() const { return {width * kTileSize / 2, height * kTileSize / 2}; }
    // The item area this map needs: its half size less one tile (never below one tile).
    Vec2 itemRangeNeeded() const;
    // Follow-camera limits that keep a view of the given half size (world units) inside the map;
    // the camera follows only when the map is larger than the view along some axis.
    void fitCamera(Vec2 viewHalfSize);
};

// Where the second player's tank starts: the stage's 'Q' where it has one, else the tile corner
// nearest the mirror of the first spawn through the base whose 2x2 tank area is open ground or
// forest, clear of the base's wall and of the other spawn points' areas.
Vec2 secondPlayerSpawn(const StageData& stage);

// How a text is read: for play, a stage must be whole; a draft (what the editor opens and saves)
// may lack marks and have enemy types that could never enter: the stage checker's problems, which
// keep it from play but never from being opened again.
enum class StageRead { Play, Draft };

// Parses a stage file's text. On a fault returns nothing and sets `error` to one line:
// "<file>:<line>:<column>: <what is wrong>".
std::optional<StageData> parseStage(const std::string& text, const std::string& fileName, std::string& error,
                                    StageRead mode = StageRead::Play);
// Reads and parses a file; a file that cannot be read gives "<file>: cannot be read", a folder
// or anything else that is not a regular file (a FIFO, a device) "<file>: cannot be read: it is …".
std::optional<StageData> loadStageFile(const std::string& path, std::string& error);
// The file of stage N in a folder: "<folder>/stage-NN.txt" (two digits at least).
std::string stageFilePath(const std::string& folder, int stage);
