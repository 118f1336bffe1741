// The stage being made in the editor: a map of tiles, the seven marks (the player's spawn, the five
// enemy spawns and the base), and the header values; painting (one tile or a tank-sized 2x2 block,
// optionally mirrored left to right), undo and redo, clearing, and the stage-file text.
//
// A mark stands on open ground, as the stage-file format has it: placing a mark opens its tile, and
// painting another tile over a mark's tile takes the mark away. Marks are the top-left tile of a
// 2x2 area, so none is placed in the last column or row.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/stage_file.h"

// What the brush puts down: a tile character ('.', 'B', 'R', 'F', 'W') or a mark ('P', '1' … '5', 'H',
// and the optional 'Q').
using Brush = char;

struct StageDraftValues {
    std::string title;
    std::array<int, 4> numOfBot{20, 0, 0, 0};
    std::array<bool, 4> pickTypes{true, false, false, false};  // randomBot as flags
    int randType = 0;
    int maximumOfBotInMap = 4;
    int playerLive = 3;
    int rateOfItimeInPercent = 25;
    float timeLiveRockWall = 15;
    std::string camera = "auto";  // the camera value as written in the file
    bool operator==(const StageDraftValues&) const = default;
};

struct TilePos {
    int col = 0, row = 0;
    bool operator==(const TilePos&) const = default;
};

// One problem of the draft in plain words, with the tiles it is about (may be none).
struct DraftProblem {
    std::string text;
    std::vector<TilePos> tiles;
};

class StageDraft {
public:
    static constexpr int kMarkCount = 7;  // P, 1 … 5, H: every stage has them
    static constexpr int kAllMarks = 8;   // and the second player's spawn Q, which a stage may leave out
    static constexpr int kMaxUndo = 200;

    // An empty standard field with the default values and no marks.
    StageDraft();
    // A draft of a loaded stage (its size, tiles, marks and values; a mark the stage lacks stays
    // unplaced).
    static StageDraft fromStage(const StageData& stage);
    // Reads a stage file's text as a draft (marks may be missing, types unpicked: problems, not
    // faults); on a fault nothing, with the loader's one-line message. The text is kept: the
    // draft's own text is it with only the changes written in.
    static std::optional<StageDraft> fromText(const std::string& text, const std::string& fileName, std::string& error);
    // A standard field laid out the way the campaign's maps start: the base at the bottom centre,
    // the player's spawn beside it and the five enemy spawns along the top.
    static StageDraft starter();

    int width() const { return width_; }
    int height() const { return height_; }
    char tileAt(int col, int row) const;  // '#' off the map
    // The mark standing on a tile ('P', '1' … '5', 'H'), or 0.
    char markAt(int col, int row) const;
    std::optional<TilePos> markPos(char mark) const;
    const StageDraftValues& values() const { return values_; }

    // One paint stroke: tiles changed by one press-drag-release are undone together. A stroke is
    // begun by the first paint after endStroke (or after any other change).
    // Returns false when nothing changed (the same tile again, a mark in the last column …).
    bool paint(int col, int row, Brush brush, bool block, bool mirror);
    void endStroke();
    // Takes back the stroke under way as if it had never begun (a second finger turned the press
    // into a zoom): no step to undo, and what redo held before it stays.
    void cancelStroke();
    // The block a 2x2 paint at a tile covers: the tank-sized block (its top-left tile) holding it,
    // on the same grid as the spawn points of the standard field.
    TilePos blockOrigin(int col, int row) const;
    // Everything back to open ground and no marks; the values stay.
    void clear();
    void setValues(const StageDraftValues& v);
    // Everything of another draft (a pasted text), as one change that undo takes back.
    void replaceWith(const StageDraft& other);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    // The stage-file text of the draft (as docs/stage-format.md describes it): the text it was read
    // from with the changed values and rows written in place (comments, blank lines, the order of
    // the header and the spelling of unchanged numbers kept), or a new text. Marks that are not
    // placed are left out, which only a draft read takes; problems() names them.
    std::string toText() const;
    // Every problem, in plain words: marks not placed and values the loader refuses first, then
    // what the stage checker finds in the loaded text, each with its tiles.
    std::vector<DraftProblem> problems() const;
    // The draft as the battle loads it; nothing (and the message) when the loader refuses it.
    std::optional<StageData> toStage(std::string& error) const;

    bool operator==(const StageDraft& o) const { return width_ == o.width_ && height_ == o.height_ && tiles_ == o.tiles_ && marks_ == o.marks_ && values_ == o.values_; }

private:
    // The text a draft was read from and the values read from it.
    struct Source {
        std::string text;
        StageDraftValues values;
    };
    struct Snapshot {
        int width = 0, height = 0;
        std::vector<std::string> tiles;
        std::array<std::optional<TilePos>, kAllMarks> marks;
        StageDraftValues values;
        std::shared_ptr<const Source> source;
    };
    static int markIndex(char mark);
    static char markChar(int index);
    Snapshot snapshot() const { return {width_, height_, tiles_, marks_, values_, source_}; }
    std::vector<std::string> rowsWithMarks() const;
    std::string newText() const;
    std::optional<std::string> patchedSource() const;
    void restore(const Snapshot& s);
    // Undo and redo: back to the last state of `from`, the present kept on `to`.
    void stepBack(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
    void remember();  // keeps the present state for undo before a change
    bool setTile(int col, int row, Brush brush);

    int width_ = StageData::kViewTiles, height_ = StageData::kViewTiles;
    std::vector<std::string> tiles_;
    std::array<std::optional<TilePos>, kAllMarks> marks_;
    StageDraftValues values_;
    std::shared_ptr<const Source> source_;
    std::vector<Snapshot> undo_, redo_;
    std::vector<Snapshot> redoBeforeStroke_;
    bool inStroke_ = false;
};

// Human words for a brush ("brick", "enemy spawn 3" …).
std::string brushName(Brush b);
// A title as a header line holds it: no control characters, no '#', no blanks at either end, at
// most 60 characters (never cut inside a UTF-8 character).
std::string cleanTitle(const std::string& title);
