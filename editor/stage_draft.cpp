/*
 * Holds the map being edited as rows of tile characters, with the marks kept apart in an array,
 * and turns it into and out of stage data. A change calls remember() for a snapshot, edits the
 * state, and ends with endStroke(), which drops the snapshot if nothing differs. paint() leaves
 * its stroke open, so the paints of one drag share a snapshot until the caller ends or cancels it.
 * Checking goes through the text: toStage() parses what toText() writes, and problems() asks it
 * only once its own checks find nothing.
 */
#include "editor/stage_draft.h"

#include <algorithm>

#include "stage/stage_checker.h"
#include "stage/stage_text.h"

namespace {
bool isTile(char c) { return c == '.' || c == 'B' || c == 'R' || c == 'F' || c == 'W'; }

std::string markWords(char m) {
    if (m == 'P') return "the player's spawn";
    if (m == 'H') return "the base";
    if (m == 'Q') return "the second player's spawn";
    return std::string("enemy spawn ") + m;
}

// The checker names tiles "tile (c,r) at line L, column C"; the editor shows the map, not the
// text, so the file's lines are left out of its words.
std::string plainWords(std::string s) {
    for (std::size_t at; (at = s.find(" at line ")) != std::string::npos;) {
        std::size_t end = s.find(", column ", at);
        // Without this break the same " at line " would be found again for ever, since nothing is
        // erased.
        if (end == std::string::npos) break;
        end += 9;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        s.erase(at, end - at);
    }
    return s;
}
}  // namespace

std::string brushName(Brush b) {
    switch (b) {
        case '.': return "ground";
        case 'B': return "brick";
        case 'R': return "rock";
        case 'F': return "forest";
        case 'W': return "water";
        case 'P': return "player spawn";
        case 'H': return "base";
        case 'Q': return "second player spawn";
        default: return b >= '1' && b <= '5' ? std::string("enemy spawn ") + b : "?";
    }
}

// width_ and height_ are declared before tiles_, so they already hold their defaults when the rows
// are sized from them.
StageDraft::StageDraft() : tiles_(static_cast<std::size_t>(height_), std::string(static_cast<std::size_t>(width_), '.')) {}

// The index is the mark's place in marks_ and also its bit in a stage's missingMarks. A tile
// character gives -1, which is how paint() and setTile() tell tiles from marks.
int StageDraft::markIndex(char m) {
    if (m == 'P') return 0;
    if (m >= '1' && m <= '5') return m - '0';
    if (m == 'H') return 6;
    if (m == 'Q') return 7;
    return -1;
}
char StageDraft::markChar(int i) { return i == 0 ? 'P' : (i == 6 ? 'H' : (i == 7 ? 'Q' : static_cast<char>('0' + i))); }

StageDraft StageDraft::fromStage(const StageData& s) {
    StageDraft d;
    d.width_ = s.width;
    d.height_ = s.height;
    d.tiles_ = s.tiles;
    auto place = [&](int i, Vec2 corner) {
        // A stage gives the corner in the middle of the mark's 2x2 area, one past its top-left
        // tile each way: corner (13, 24) becomes tile (12, 23).
        if ((s.missingMarks & (1u << i)) == 0) d.marks_[i] = TilePos{static_cast<int>(corner.x) - 1, static_cast<int>(corner.y) - 1};
    };
    place(0, s.playerSpawn);
    for (int i = 0; i < 5; ++i) place(i + 1, s.botSpawns[i]);
    place(6, s.base);
    if (s.hasSecondSpawn) d.marks_[7] = TilePos{static_cast<int>(s.secondSpawn.x) - 1, static_cast<int>(s.secondSpawn.y) - 1};
    StageDraftValues& v = d.values_;
    v.title = s.title;
    v.numOfBot = s.numOfBot;
    // The defaults pick type 1, so the flags are cleared before the stage's own list is read; a
    // type listed twice just sets its flag twice.
    v.pickTypes = {false, false, false, false};
    for (int t : s.randomBot)
        if (t >= 1 && t <= 4) v.pickTypes[t - 1] = true;
    v.randType = s.randType;
    v.maximumOfBotInMap = s.maximumOfBotInMap;
    v.playerLive = s.playerLive;
    v.rateOfItimeInPercent = s.rateOfItimeInPercent;
    v.timeLiveRockWall = s.timeLiveRockWall;
    if (!s.cameraAuto)
        v.camera = s.followCamera ? StageText::writeDecimal(s.minX) + ", " + StageText::writeDecimal(s.minY) + ", " +
                                        StageText::writeDecimal(s.maxX) + ", " + StageText::writeDecimal(s.maxY)
                                  : "off";
    return d;
}

std::optional<StageDraft> StageDraft::fromText(const std::string& text, const std::string& fileName, std::string& error) {
    auto stage = parseStage(text, fileName, error, StageRead::Draft);
    if (!stage) return std::nullopt;
    StageDraft d = fromStage(*stage);
    // The values are kept as read, so that patchedSource() can compare them with the present ones
    // and rewrite only those that differ.
    d.source_ = std::make_shared<const Source>(Source{text, d.values_});
    return d;
}

StageDraft StageDraft::starter() {
    StageDraft d;
    d.marks_[6] = TilePos{12, 23};  // the base at the bottom centre
    d.marks_[0] = TilePos{8, 24};   // the player beside its wall
    // In mark order, not left to right: spawn 1 stands at the left, 2 in the middle, 3 at the
    // right, and 4 and 5 between them.
    const int spawnCols[5] = {0, 12, 24, 6, 18};
    for (int i = 0; i < 5; ++i) d.marks_[i + 1] = TilePos{spawnCols[i], 0};
    return d;
}

char StageDraft::tileAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return '#';
    return tiles_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

char StageDraft::markAt(int col, int row) const {
    for (int i = 0; i < kAllMarks; ++i)
        if (marks_[i] && marks_[i]->col == col && marks_[i]->row == row) return markChar(i);
    return 0;
}

std::optional<TilePos> StageDraft::markPos(char mark) const {
    int i = markIndex(mark);
    return i < 0 ? std::nullopt : marks_[i];
}

// Only the first call of a stroke takes a snapshot; later ones return at once, so a drag over
// thirty tiles is one step to undo.
void StageDraft::remember() {
    if (inStroke_) return;
    undo_.push_back(snapshot());
    if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
    // The old redo steps are set aside rather than dropped, because cancelStroke() has to put them
    // back.
    redoBeforeStroke_ = std::move(redo_);
    redo_.clear();
    inStroke_ = true;
}

void StageDraft::endStroke() {
    // A stroke that changed nothing leaves no step to undo.
    if (inStroke_ && !undo_.empty()) {
        // The top snapshot is the state before the stroke, so painting a tile and then painting it
        // back also counts as no change.
        const Snapshot& last = undo_.back();
        if (last.width == width_ && last.height == height_ && last.tiles == tiles_ && last.marks == marks_ && last.values == values_)
            undo_.pop_back();
    }
    redoBeforeStroke_.clear();
    inStroke_ = false;
}

// Outside a stroke this does nothing, so a late call cannot take back a stroke that has already
// ended.
void StageDraft::cancelStroke() {
    if (!inStroke_) return;
    if (!undo_.empty()) {
        restore(undo_.back());
        undo_.pop_back();
    }
    redo_ = std::move(redoBeforeStroke_);
    redoBeforeStroke_.clear();
    inStroke_ = false;
}

bool StageDraft::setTile(int col, int row, Brush brush) {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return false;
    int m = markIndex(brush);
    if (m >= 0) {
        if (col + 1 >= width_ || row + 1 >= height_) return false;  // its 2x2 area must lie on the map
        if (marks_[m] && *marks_[m] == TilePos{col, row} && tileAt(col, row) == '.') return false;
        // A tile holds one mark at most, so whatever stood here goes. Setting marks_[m] then also
        // moves the mark away from its former place, as there is one of each.
        for (auto& other : marks_)
            if (other && *other == TilePos{col, row}) other.reset();
        marks_[m] = TilePos{col, row};
        tiles_[row][col] = '.';
        return true;
    }
    if (!isTile(brush)) return false;
    bool changed = tiles_[row][col] != brush;
    tiles_[row][col] = brush;
    // Only the mark's top-left tile counts: a wall on the other three tiles of its area leaves the
    // mark, and so does ground painted on the mark itself.
    if (brush != '.')
        for (auto& mk : marks_)
            if (mk && *mk == TilePos{col, row}) mk.reset(), changed = true;
    return changed;
}

TilePos StageDraft::blockOrigin(int col, int row) const {
    // Spawn points stand on tile corners where the --grid lines cross (world multiples of two
    // tiles); a tank's block is the 2x2 tiles around such a corner.
    int phase = ((width_ / 2) % 2 + 1) % 2, phaseR = ((height_ / 2) % 2 + 1) % 2;
    // The added 2 keeps the remainder from going negative. On a map 26 wide the phase is 0 and
    // column 5 snaps to 4; on one 28 wide it is 1, and column 0 snaps to -1, whose tiles setTile()
    // refuses.
    auto snap = [](int v, int ph) { return v - (((v - ph) % 2) + 2) % 2; };
    return {snap(col, phase), snap(row, phaseR)};
}

bool StageDraft::paint(int col, int row, Brush brush, bool block, bool mirror) {
    remember();  // the first paint of a stroke keeps the state before it
    bool changed = false;
    bool isMark = markIndex(brush) >= 0;
    // setTile() must stand first: with `changed` on the left, the || would skip every tile after
    // the first that changed.
    auto one = [&](int c, int r) { changed = setTile(c, r, brush) || changed; };
    if (isMark) {
        one(col, row);  // a mark is one place, never a block nor mirrored
    } else if (block) {
        TilePos o = blockOrigin(col, row);
        for (int r = o.row; r < o.row + 2; ++r)
            for (int c = o.col; c < o.col + 2; ++c) {
                one(c, r);
                if (mirror) one(width_ - 1 - c, r);
            }
    } else {
        one(col, row);
        // On a map 26 wide, column 4 is mirrored to 21.
        if (mirror) one(width_ - 1 - col, row);
    }
    return changed;
}

void StageDraft::clear() {
    // Closes a stroke still under way; otherwise remember() would return early and the clearing
    // would be undone together with that stroke.
    endStroke();
    remember();
    for (auto& row : tiles_) std::fill(row.begin(), row.end(), '.');
    for (auto& m : marks_) m.reset();
    endStroke();
}

void StageDraft::setValues(const StageDraftValues& v) {
    if (v == values_) return;
    endStroke();
    remember();
    values_ = v;
    endStroke();
}

void StageDraft::replaceWith(const StageDraft& other) {
    endStroke();
    remember();
    // The snapshot brings the other draft's source text along, so toText() then patches that text
    // and not the old one.
    restore(other.snapshot());
    endStroke();
}

void StageDraft::restore(const Snapshot& s) {
    width_ = s.width;
    height_ = s.height;
    tiles_ = s.tiles;
    marks_ = s.marks;
    values_ = s.values;
    source_ = s.source;
}

// undo() and redo() are the same move with the stacks swapped. Ending the stroke first makes an
// unfinished one a step of its own, and the present state is saved before restore() overwrites it.
void StageDraft::stepBack(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    endStroke();
    if (from.empty()) return;
    to.push_back(snapshot());
    restore(from.back());
    from.pop_back();
}

void StageDraft::undo() { stepBack(undo_, redo_); }
void StageDraft::redo() { stepBack(redo_, undo_); }

std::optional<StageData> StageDraft::toStage(std::string& error) const {
    std::string name = values_.title.empty() ? "stage" : "this stage";
    return parseStage(toText(), name, error);
}

std::vector<DraftProblem> StageDraft::problems() const {
    std::vector<DraftProblem> out;
    // Stops at kMarkCount, so a missing Q is no problem.
    for (int i = 0; i < kMarkCount; ++i)
        if (!marks_[i]) out.push_back({markWords(markChar(i)) + " is not placed: pick it from the palette and put it on the map", {}});
    const StageDraftValues& v = values_;
    bool anyPicked = false;
    for (int i = 0; i < 4; ++i) anyPicked = anyPicked || v.pickTypes[i];
    // With no type picked, randType may name the one that enters. For counts 20, 5, 0, 0 with only
    // type 1 picked, type 2 is reported; with none picked and randType 2, type 1 is.
    for (int i = 0; i < 4; ++i)
        if (v.numOfBot[i] > 0 && !v.pickTypes[i] && (anyPicked || v.randType != i + 1))
            out.push_back({"type " + std::to_string(i + 1) + " has " + std::to_string(v.numOfBot[i]) +
                               " tanks but is not picked from, so they would never enter",
                           {}});
    // The loader hands back a single message, so the gaps found above are all shown together
    // before it is asked.
    if (!out.empty()) return out;
    std::string error;
    auto stage = toStage(error);
    if (!stage) {
        out.push_back({error, {}});
        return out;
    }
    for (StageProblem& p : findStageProblems(*stage)) {
        DraftProblem d{plainWords(p.what), {}};
        for (auto& t : p.tiles) d.tiles.push_back({t.col, t.row});
        out.push_back(std::move(d));
    }
    return out;
}
