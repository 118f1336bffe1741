// The stage file's layout: the tile rows with the marks of the spawn points and the base, and what
// the whole file must hold once read (every mark, enemy types that can enter).
#include <algorithm>
#include <cctype>

#include "vocabulary/tile_kinds.h"
#include "stage/enemy_types.h"
#include "stage/stage_parser.h"

using namespace StageText;

namespace {

std::string describeTile(char ch) {
    if (ch == ' ') return "a space";
    if (ch == '\t') return "a tab";
    return quote(std::string_view(&ch, 1));
}

// The shared tile table decides what a tile is. readRow asks it before looking for marks, so a
// character added there that is also a mark would stop working as a mark.
bool isTileChar(char c) { return tileKind(c) != nullptr; }

// The mark's index in StageParser::marks_, or -1 for a character that is no mark.
int markIndex(char c) {
    if (c == 'P') return 0;
    // A digit is its own index, so '3' gives 3, which finish() stores in botSpawns[2]. 'Q' has no
    // index because it is optional and kept apart from the required marks.
    if (c >= '1' && c <= '5') return c - '0';
    if (c == 'H') return 6;
    return -1;
}
std::string markName(int i) {
    if (i == 0) return "the player's spawn 'P'";
    if (i == 6) return "the base 'H'";
    return "enemy spawn '" + std::to_string(i) + "'";
}

}  // namespace

// Checks one line and appends it as a map row, with marks turned into open ground. Trailing blanks
// and comments are cut, but leading blanks stay, because a character's index in the line is its
// map column.
bool StageParser::readRow(const Line& l) {
    std::size_t end = std::min(l.text.find('#'), l.text.size());
    end = endWithoutBlanks(l.text, 0, end);
    // Such a line neither ends the layout nor adds a row, so row numbers and file lines can drift
    // apart; rowLine keeps the link between them.
    if (skipBlanks(l.text, 0) >= end) return true;  // a blank or comment line inside the layout
    std::string_view row = l.text.substr(0, end);
    // Tested before the width and tile checks, which would otherwise describe a misplaced header
    // line as a faulty row.
    if (row.find('=') != std::string_view::npos && (std::isalpha(static_cast<unsigned char>(row[0])) != 0))
        return fail(l.number, 0, "a 'key = value' line after 'layout': the header goes above the layout");
    int r = static_cast<int>(data_.tiles.size());
    // r counts the rows already kept, so this refuses the 257th and still allows 256.
    if (r == StageData::kMaxSide)
        return fail(l.number, 0, "the layout has more than " + std::to_string(StageData::kMaxSide) + " rows");
    if (row.size() > static_cast<std::size_t>(StageData::kMaxSide))
        return fail(l.number, StageData::kMaxSide,
                    "the row is wider than " + std::to_string(StageData::kMaxSide) + " tiles");
    if (r > 0 && row.size() != static_cast<std::size_t>(data_.width))
        return fail(l.number, std::min(row.size(), static_cast<std::size_t>(data_.width)),
                    "this row has " + std::to_string(row.size()) + " tiles but the rows above have " + std::to_string(data_.width));
    std::string tiles(row);
    for (std::size_t c = 0; c < row.size(); ++c) {
        char ch = row[c];
        if (isTileChar(ch)) continue;
        if (ch == 'Q') {
            if (secondPlayerMark_.line != 0)
                return fail(l.number, c, "a second mark for the second player's spawn 'Q' (the first is at line " +
                                             std::to_string(secondPlayerMark_.line) + ", column " + std::to_string(secondPlayerMark_.column + 1) + ")");
            secondPlayerMark_ = {l.number, c, static_cast<int>(c), r};
            tiles[c] = '.';
            continue;
        }
        int m = markIndex(ch);
        if (m < 0)
            return fail(l.number, c, "unknown tile " + describeTile(ch) + "; the tiles are . B R F W and the marks P 1 2 3 4 5 H");
        if (marks_[m].line != 0)
            return fail(l.number, c, "a second mark for " + markName(m) + " (the first is at line " + std::to_string(marks_[m].line) +
                                         ", column " + std::to_string(marks_[m].column + 1) + ")");
        marks_[m] = {l.number, c, static_cast<int>(c), r};
        tiles[c] = '.';
    }
    data_.width = static_cast<int>(row.size());
    data_.tiles.push_back(std::move(tiles));
    data_.rowLine.push_back(l.number);
    return true;
}

// Runs once after the last row, for checks that need the whole file. Height is set first, since
// the mark checks, the item area and the camera all depend on it.
bool StageParser::finish() {
    data_.height = static_cast<int>(data_.tiles.size());
    if (data_.height == 0) return fail(layoutLine_, 0, "the layout has no rows");
    for (int m = 0; m < kMarkCount; ++m) {
        const Mark& mk = marks_[m];
        if (mk.line == 0) {
            if (mode_ == StageRead::Play) return fail(layoutLine_, 0, "the layout has no mark for " + markName(m));
            // A missing 'H', index 6, sets bit 6, which is 64. Reading goes on, so one draft can
            // report several missing marks.
            data_.missingMarks |= 1u << m;
            continue;
        }
        // A mark is the top-left tile of a 2x2 area: the tank's, or the base's centre.
        if (mk.col + 1 >= data_.width || mk.row + 1 >= data_.height)
            return fail(mk.line, mk.column,
                        markName(m) + " is on the map's last " + (mk.col + 1 >= data_.width ? "column" : "row") +
                            ": a mark is the top-left tile of a 2x2 area, which must lie inside the map");
        // The corner is the middle of the mark's 2x2 area: a mark at column 12, row 24 covers
        // columns 12 and 13 and rows 24 and 25, and gives the corner (13, 25).
        Vec2 corner{static_cast<float>(mk.col + 1), static_cast<float>(mk.row + 1)};
        if (m == 0)
            data_.playerSpawn = corner;
        else if (m == 6)
            data_.base = corner;
        else
            data_.botSpawns[m - 1] = corner;
    }
    if (const Mark& q = secondPlayerMark_; q.line != 0) {
        if (q.col + 1 >= data_.width || q.row + 1 >= data_.height)
            return fail(q.line, q.column,
                        std::string("the second player's spawn 'Q' is on the map's last ") + (q.col + 1 >= data_.width ? "column" : "row") +
                            ": a mark is the top-left tile of a 2x2 area, which must lie inside the map");
        data_.hasSecondSpawn = true;
        data_.secondSpawn = {static_cast<float>(q.col + 1), static_cast<float>(q.row + 1)};
    }
    for (int type = EnemyTypes::kFirst; type <= EnemyTypes::kLast; ++type) {
        if (data_.numOfBot[type - 1] <= 0) continue;
        const auto& rb = data_.randomBot;
        if (EnemyTypes::isPicked(rb, data_.randType, type) || mode_ == StageRead::Draft) continue;
        std::string what = "type " + std::to_string(type) + " has " + std::to_string(data_.numOfBot[type - 1]) +
                           " tanks (numOfBot_" + std::to_string(type) + ") but ";
        // The fault goes to the line that decides: the randomBot list when it has entries,
        // otherwise the type's count. That count is above 0, so its line was read and its place is
        // known.
        if (!rb.empty()) return fail(randomBotLine_, randomBotColumn_, what + "is not in randomBot, so they would never enter");
        return fail(countLine_[type - 1], countColumn_[type - 1],
                    what + "randomBot is empty and rand_type is " + std::to_string(data_.randType) +
                        ", so they would never enter; list the type in randomBot");
    }
    Vec2 need = data_.itemRangeNeeded();
    data_.itemRangeX = need.x;
    data_.itemRangeY = need.y;
    if (data_.cameraAuto) {
        // The standard view reaches 13 tiles each way from its centre. A map of 40 by 26 tiles
        // reaches 20 across, so the camera may move 7 tiles left or right and not at all up or
        // down.
        float half = StageData::kViewTiles * StageData::kTileSize / 2;
        data_.fitCamera({half, half});
    }
    return true;
}
