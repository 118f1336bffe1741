// The stage editor's model and the player's stage library: painting (tiles, marks, the 2x2 block,
// mirror) kept through the stage-file text, undo and redo, the problems of broken maps with their
// tiles, and the library's names, lists and writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/map_zoom.h"
#include "editor/stage_draft.h"
#include "editor/stage_library.h"
#include "editor/tile_line.h"
#include "platform/file_write.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {
// A text that does not parse records a failure and gives back an empty draft, so the caller's
// comparison still runs instead of reading an empty optional.
StageDraft roundTrip(const StageDraft& d) {
    std::string error;
    auto back = StageDraft::fromText(d.toText(), "draft", error);
    EXPECT_TRUE(back) << error << "\n" << d.toText();
    return back ? *back : StageDraft();
}

// Looks for a piece of the message text, so a test need not spell out the whole sentence. The
// tiles are those of the first problem that matches; when none does, *tiles is left as it was.
bool hasProblem(const StageDraft& d, const std::string& piece, std::vector<TilePos>* tiles = nullptr) {
    for (const DraftProblem& p : d.problems())
        if (p.text.find(piece) != std::string::npos) {
            if (tiles) *tiles = p.tiles;
            return true;
        }
    return false;
}

// Reads the whole file, line ends included, for exact comparison. A file that cannot be opened
// gives an empty string.
std::string readFileText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool contains(const std::vector<TilePos>& tiles, TilePos t) { return std::find(tiles.begin(), tiles.end(), t) != tiles.end(); }
}  // namespace

TEST(StageDraft, PaintedStagesComeBackTheSameFromTheirText) {
    struct Case {
        Brush brush;
        bool block, mirror;
        int col, row;
        // For a block that is also mirrored, only two opposite corners of each block are listed,
        // not all eight tiles.
        std::vector<TilePos> expectBrush;  // tiles (or the mark's place) that hold the brush afterwards
    };
    // The starter map is 26 tiles wide, so the mirror of column c is 25 - c: column 3 goes to 22.
    // A block reaches one tile left and up from the painted one: (5,7) covers columns 4 to 5 and
    // rows 6 to 7, and its mirror columns 20 to 21.
    const Case cases[] = {
        {'B', false, false, 3, 5, {{3, 5}}},
        {'R', false, true, 3, 5, {{3, 5}, {22, 5}}},
        {'F', true, false, 5, 7, {{4, 6}, {5, 6}, {4, 7}, {5, 7}}},
        {'W', true, true, 5, 7, {{4, 6}, {5, 7}, {20, 6}, {21, 7}}},
        {'.', false, true, 2, 2, {{2, 2}, {23, 2}}},
        {'P', false, true, 10, 20, {{10, 20}}},  // marks are never mirrored
        {'3', true, false, 6, 2, {{6, 2}}},      // nor blocks
        {'H', false, false, 12, 15, {{12, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("brush ") + c.brush + (c.block ? " block" : "") + (c.mirror ? " mirrored" : ""));
        StageDraft d = StageDraft::starter();
        // Mirrored, so (2,2) and (23,2) both hold brick and the mirrored '.' case has two tiles to
        // open. Ending the stroke here keeps this preparation apart from the paint under test.
        d.paint(2, 2, 'B', false, true);  // something to open again with ground
        d.endStroke();
        EXPECT_TRUE(d.paint(c.col, c.row, c.brush, c.block, c.mirror));
        d.endStroke();
        for (TilePos t : c.expectBrush) {
            // A mark lies over open ground: tileAt gives '.' beneath it, so marks have to be asked
            // for through markAt.
            bool mark = c.brush == 'P' || c.brush == 'H' || (c.brush >= '1' && c.brush <= '5');
            if (mark) EXPECT_EQ(d.markAt(t.col, t.row), c.brush);
            else EXPECT_EQ(d.tileAt(t.col, t.row), c.brush) << t.col << "," << t.row;
        }
        StageDraft back = roundTrip(d);
        EXPECT_TRUE(back == d) << d.toText();
    }
}

// A mark is the top left tile of its two by two, so on a 26 by 26 map column 24 and row 24 are the
// last that can hold one. A refused paint returns false.
TEST(StageDraft, MarksStandOnOpenGroundAndKeepTheirTwoByTwoInsideTheMap) {
    StageDraft d = StageDraft::starter();
    // Water first, so that the spawn's placing has a tile to open. No stroke is ended in this
    // test: paint changes the draft at once, and endStroke matters only to the undo steps.
    d.paint(4, 4, 'W', false, false);
    EXPECT_TRUE(d.paint(4, 4, 'P', false, false));
    EXPECT_EQ(d.tileAt(4, 4), '.') << "placing a mark opens its tile";
    EXPECT_EQ(d.markPos('P'), (TilePos{4, 4})) << "the player's spawn moved there";
    EXPECT_FALSE(d.paint(25, 3, 'H', false, false)) << "the last column holds no mark";
    EXPECT_FALSE(d.paint(3, 25, '2', false, false)) << "nor the last row";
    EXPECT_TRUE(d.paint(4, 4, 'B', false, false));
    EXPECT_FALSE(d.markPos('P')) << "a tile painted over a mark takes it away";
    EXPECT_TRUE(hasProblem(d, "the player's spawn is not placed"));
}

TEST(StageDraft, UndoTakesBackAStrokeAtATimeAndRedoBringsItBack) {
    StageDraft d = StageDraft::starter();
    // Copies like this one serve as snapshots. Comparing drafts looks at their contents and not at
    // their undo history: further down d equals start while it still has steps to redo and start
    // has none.
    const StageDraft start = d;
    for (int c = 2; c < 8; ++c) d.paint(c, 3, 'B', false, false);  // one drag
    d.endStroke();
    const StageDraft afterStroke = d;
    // One call, eight tiles: columns 9 to 10 and their mirror 15 to 16, in rows 9 to 10. They must
    // go back as a single step.
    d.paint(10, 10, 'R', true, true);
    d.endStroke();
    // setValues, clear and replaceWith each make an undo step of their own, with no endStroke
    // needed. Both changed fields go back together.
    StageDraftValues v = d.values();
    v.title = "Undo me";
    v.numOfBot[1] = 7;
    d.setValues(v);
    d.clear();
    EXPECT_EQ(d.tileAt(10, 10), '.');

    d.undo();  // the clear
    EXPECT_EQ(d.tileAt(10, 10), 'R');
    d.undo();  // the values
    EXPECT_EQ(d.values().title, "");
    d.undo();  // the block
    EXPECT_TRUE(d == afterStroke);
    d.undo();  // the whole drag at once
    EXPECT_TRUE(d == start);
    EXPECT_FALSE(d.canUndo());
    d.undo();  // nothing left: nothing happens
    EXPECT_TRUE(d == start);

    // Four steps were undone and one comes back, so three are still waiting when the next stroke
    // drops them.
    d.redo();
    EXPECT_TRUE(d == afterStroke);
    d.paint(0, 12, 'F', false, false);  // a new change ends the redo
    d.endStroke();
    EXPECT_FALSE(d.canRedo());

    d.paint(0, 12, 'F', false, false);  // the same tile again changes nothing, and leaves no step
    d.endStroke();
    // This must take back the first 'F' stroke. Had the repeated paint left an empty step, the
    // undo would use that one up and the 'F' would still stand.
    d.undo();
    EXPECT_TRUE(d == afterStroke);

    // The paste brings in the other draft's contents but leaves d's own history in place, which is
    // why one undo leads back to the state before it.
    StageDraft other;
    other.paint(1, 1, 'W', false, false);
    d.replaceWith(other);  // a paste
    EXPECT_TRUE(d == other);
    d.undo();
    EXPECT_TRUE(d == afterStroke);
}

// A press that turned into a pinch: its stroke is taken back as if never begun, and the redo that
// stood before it is still there.
TEST(StageDraft, ACancelledStrokeLeavesNoStepAndKeepsTheRedo) {
    StageDraft d = StageDraft::starter();
    d.paint(4, 4, 'W', false, false);
    d.endStroke();
    const StageDraft painted = d;
    // Gives the draft a step to redo and none to undo, the two things the cancelled stroke must
    // leave alone. A finished stroke would have dropped the redo, so the drop may not happen for
    // good while a stroke is still under way.
    d.undo();
    const StageDraft start = d;
    // Two paints in one open stroke: cancelStroke has to take back both, with their blocks and
    // mirrored tiles.
    d.paint(7, 7, 'B', true, true);
    d.paint(8, 9, 'B', true, true);
    d.cancelStroke();
    EXPECT_TRUE(d == start);
    EXPECT_FALSE(d.canUndo()) << "no step left to undo";
    ASSERT_TRUE(d.canRedo());
    d.redo();
    EXPECT_TRUE(d == painted);
    d.cancelStroke();  // no stroke under way: nothing changes
    EXPECT_TRUE(d == painted);
    EXPECT_TRUE(d.canUndo());
}

// Each block starts from a fresh draft, so the fault painted in one does not show up among the
// problems of the next.
TEST(StageDraft, ProblemsOfBrokenMapsAreShownWithTheirTiles) {
    {
        StageDraft d;  // nothing placed
        auto p = d.problems();
        // One problem for each mark that is missing: the player's spawn, five enemy spawns and the
        // base, 1 + 5 + 1 = 7, with the base last. The exact count also shows that an empty draft
        // reports nothing else. It is an ASSERT because p[6] is read next.
        ASSERT_EQ(p.size(), 7u);
        EXPECT_NE(p[6].text.find("the base is not placed"), std::string::npos);
    }
    {
        StageDraft d = StageDraft::starter();
        // The spawn's point (1,1) is the corner where the tiles (0,0) to (1,1) meet, so water on
        // (1,0) lies under the tank.
        d.paint(1, 0, 'W', false, false);  // beside enemy spawn 1's mark: in its tank's area
        std::vector<TilePos> tiles;
        EXPECT_TRUE(hasProblem(d, "enemy spawn 1 (1,1): its tank's area lies on water", &tiles)) << d.problems()[0].text;
        EXPECT_TRUE(contains(tiles, {1, 0}));
    }
    {
        StageDraft d = StageDraft::starter();
        // Four rocks along row 3 and three down column 3 shut off the 3 by 3 tiles in the corner.
        // The tank still has room to stand there, so what is reported is the missing way out, with
        // the closed-in tiles.
        for (int c = 0; c < 4; ++c) d.paint(c, 3, 'R', false, false);  // rock closes spawn 1 in its corner
        for (int r = 0; r < 3; ++r) d.paint(3, r, 'R', false, false);
        std::vector<TilePos> tiles;
        EXPECT_TRUE(hasProblem(d, "enemy spawn 1 (1,1) cannot reach the base", &tiles));
        EXPECT_TRUE(contains(tiles, {0, 0}) && contains(tiles, {1, 1}));
        EXPECT_EQ(hasProblem(d, "at line"), false) << "the editor names tiles, not lines of the text";
    }
    {
        StageDraft d = StageDraft::starter();
        d.paint(11, 22, 'B', false, false);  // in the base's wall area
        std::vector<TilePos> tiles;
        EXPECT_TRUE(hasProblem(d, "the base's wall area", &tiles));
        // Compared as a whole list: only the offending tile is named, not the wall area around the
        // base.
        EXPECT_EQ(tiles, (std::vector<TilePos>{{11, 22}}));
    }
    {
        StageDraft d = StageDraft::starter();
        StageDraftValues v = d.values();
        // Index 1 is type 2: it has three tanks, yet only type 1 may be picked. setValues takes
        // such values as they are and leaves the complaint to problems().
        v.numOfBot = {0, 3, 0, 0};
        v.pickTypes = {true, false, false, false};
        d.setValues(v);
        EXPECT_TRUE(hasProblem(d, "type 2 has 3 tanks but is not picked from"));
        v.numOfBot = {0, 0, 0, 0};
        d.setValues(v);
        EXPECT_TRUE(hasProblem(d, "no enemy tanks"));
    }
    // The counter-check: the starter itself has no problems, so those found above come from the
    // changes made to it. The message is evaluated only when the expectation fails, and then there
    // is a first problem to show.
    EXPECT_TRUE(StageDraft::starter().problems().empty()) << StageDraft::starter().problems()[0].text;
}

TEST(StageDraft, HeaderValuesAndTitlesAreWrittenAsTheLoaderTakesThem) {
    StageDraft d = StageDraft::starter();
    StageDraftValues v = d.values();
    // Outer spaces are trimmed, and the '#', the tab and the control character are removed without
    // a space in their place, hence "titlewith" and the two spaces after "A". What remains is cut
    // to 60 characters, in the middle of "characters".
    v.title = "  A # title\twith\x01 odd bits that goes on and on past sixty characters of text ";
    v.numOfBot = {500, 0, 1, 0};
    v.pickTypes = {true, false, true, true};
    v.maximumOfBotInMap = 50;
    v.playerLive = 99;
    v.rateOfItimeInPercent = 0;
    v.timeLiveRockWall = 12.5f;
    d.setValues(v);
    std::string error;
    auto stage = d.toStage(error);
    ASSERT_TRUE(stage) << error;
    EXPECT_EQ(stage->title, "A  titlewith odd bits that goes on and on past sixty charact");
    EXPECT_EQ(stage->numOfBot, (std::array<int, 4>{500, 0, 1, 0}));
    // The four flags turn into type numbers: the second is off, so 1, 3 and 4 remain. Type 2 also
    // has no tanks, since tanks of a type that is not picked would be a problem.
    EXPECT_EQ(stage->randomBot, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(stage->maximumOfBotInMap, 50);
    EXPECT_EQ(stage->playerLive, 99);
    EXPECT_EQ(stage->rateOfItimeInPercent, 0);
    EXPECT_FLOAT_EQ(stage->timeLiveRockWall, 12.5f);
}

// Gives each test an empty library in a temporary folder named after the process, so test
// processes running side by side do not share one. The folder is only named here, not made: the
// library's first write creates it, and tests that put files in directly create it themselves. The
// folder setting is static, so TearDown must reset it or it would reach later tests in the
// process.
class StageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brigfort-library-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        StageLibrary::useFolder(dir.string());
    }
    void TearDown() override {
        StageLibrary::useFolder(std::nullopt);
        StageLibrary::clearMemory();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(StageLibraryTest, FileNamesAreMadeSafelyFromTheTitle) {
    // Letters become lower case, each run of other characters becomes one dash, and dashes at the
    // ends go; if nothing is left the name is "stage". The two bytes of the non-ASCII letter are
    // dropped like punctuation. Its literal is split in two because \x9c would otherwise take the
    // "be" that follows as more hex digits.
    const std::pair<const char*, const char*> cases[] = {
        {"My Fort!", "my-fort.txt"}, {"", "stage.txt"}, {"  --  ", "stage.txt"}, {"../../etc/passwd", "etc-passwd.txt"},
        {"\xc3\x9c" "ber Brick", "ber-brick.txt"}, {"Stage 12: Iron", "stage-12-iron.txt"},
    };
    for (auto& [title, name] : cases) EXPECT_EQ(StageLibrary::fileNameFor(title), name) << title;
    std::string error;
    ASSERT_TRUE(StageLibrary::write("my-fort.txt", StageDraft::starter().toText(), error)) << error;
    EXPECT_EQ(StageLibrary::fileNameFor("MY FORT"), "my-fort-2.txt") << "a number is added on a clash";
    EXPECT_EQ(StageLibrary::fileNameFor("MY FORT", "my-fort.txt"), "my-fort.txt") << "its own name may be kept";
    // This is the strict rule for names the library writes. Files already in the folder may be
    // called UPPER.txt or x.TXT and can still be listed and read.
    for (const char* bad : {"../x.txt", "a/b.txt", "x.TXT", ".txt", "UPPER.txt", "dot.dot.txt"}) EXPECT_FALSE(StageLibrary::isSafeName(bad)) << bad;
    EXPECT_FALSE(StageLibrary::write("../escape.txt", "x", error));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
}

TEST_F(StageLibraryTest, ListsDuplicatesAndDeletesAndShowsABrokenFileAsBroken) {
    std::string error;
    StageDraft d = StageDraft::starter();
    StageDraftValues v = d.values();
    v.title = "Twin Rivers";
    d.setValues(v);
    ASSERT_TRUE(StageLibrary::write("twin-rivers.txt", d.toText(), error));
    // The bad count stands on the second line, which is what ":2:" in the error refers to. A
    // broken file stays in the list with its error, and can be removed like the others.
    std::ofstream(dir / "hand-edited.txt") << "title = Hand\nnumOfBot_1 = 9000\nlayout\n";
    auto list = StageLibrary::list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].file, "hand-edited.txt");
    EXPECT_NE(list[0].error.find(":2:"), std::string::npos) << list[0].error;
    EXPECT_EQ(list[1].title, "Twin Rivers");

    auto copy = StageLibrary::duplicate("twin-rivers.txt", error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(*copy, "twin-rivers-2.txt");
    // Builds the expected copy from the original draft with only the title changed, so the
    // comparison catches a change in any other value or tile.
    StageDraft twin = d;
    v.title = "Twin Rivers 2";
    twin.setValues(v);
    EXPECT_EQ(readFileText(dir / *copy), twin.toText()) << "the same stage, titled with the next number";
    auto again = StageLibrary::duplicate("twin-rivers-2.txt", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, "twin-rivers-3.txt") << "a copy of the copy: the next number, not \"2 2\"";
    EXPECT_TRUE(StageLibrary::remove(*again, error));
    EXPECT_TRUE(StageLibrary::remove("hand-edited.txt", error));
    EXPECT_EQ(StageLibrary::list().size(), 2u);
}

TEST_F(StageLibraryTest, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
    std::string error;
    // write stores the text as given, without checking that it is a stage, so any two different
    // strings will do here.
    ASSERT_TRUE(StageLibrary::write("keep.txt", "old text", error));
    // Every name the new text could go to first is a folder: not writable, for root too.
    for (const std::string& tmp : FileWrite::nextTemporaries((dir / "keep.txt").string(), FileWrite::kNamesTried))
        fs::create_directory(tmp);
    // With no temporary name left, the write has to give up before it touches keep.txt.
    EXPECT_FALSE(StageLibrary::write("keep.txt", "new text", error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    auto text = StageLibrary::read("keep.txt", error);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "old text");
}

TEST_F(StageLibraryTest, EveryTxtFileOfTheFolderIsListedWhateverItsNameAndOnlyThose) {
    fs::create_directories(dir);
    std::string error;
    const std::string text = StageDraft::starter().toText();
    for (const char* name : {"UPPER.txt", "a b.txt", "x.TXT", "Mixed.Txt"}) std::ofstream(dir / name) << text;
    std::ofstream(dir / "broken.TXT") << "title = Broken\n";
    std::ofstream(dir / "notes.md") << text;
    std::ofstream(dir / "left.txt.tmp") << text;
    fs::create_directory(dir / "folder.txt");
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);  // would block a reader: never listed
#endif
    std::vector<std::string> files;
    for (const auto& e : StageLibrary::list()) {
        files.push_back(e.file);
        EXPECT_EQ(e.error.empty(), e.file != "broken.TXT") << e.file << ": " << e.error;
    }
    // The order is by character code, so capitals come before small letters: M, U, a, b, x. The
    // text under another ending, the .tmp file, the folder and the pipe are absent.
    EXPECT_EQ(files, (std::vector<std::string>{"Mixed.Txt", "UPPER.txt", "a b.txt", "broken.TXT", "x.TXT"}));
    ASSERT_TRUE(StageLibrary::read("a b.txt", error)) << error;
    auto copy = StageLibrary::duplicate("x.TXT", error);
    ASSERT_TRUE(copy) << error;
    EXPECT_TRUE(StageLibrary::remove("UPPER.txt", error)) << error;
    EXPECT_FALSE(fs::exists(dir / "UPPER.txt"));
    // The loose rule for existing files still refuses a name with a path in it, "..", and the
    // empty name.
    for (const char* bad : {"../x.txt", "a/b.txt", "x.txt/..", "..", ""}) EXPECT_FALSE(StageLibrary::read(bad, error)) << bad;
}

TEST_F(StageLibraryTest, TheThousandthLikeTitleStillGetsAName) {
    fs::create_directories(dir);
    const std::string title(40, 'a');
    std::string error;
    // The files are empty: only their names count as clashes. They take the plain title and the
    // numbers 2 to 999, so the next free number is 1000.
    for (int n = 1; n <= 999; ++n) std::ofstream(dir / (n == 1 ? title + ".txt" : title + "-" + std::to_string(n) + ".txt"));
    std::string name = StageLibrary::fileNameFor(title);
    // "-999" after 40 letters makes 44 characters before the ending. "-1000" is one longer, so the
    // title gives up one letter: 39 + 5 = 44.
    EXPECT_EQ(name, std::string(39, 'a') + "-1000.txt") << "the title part is cut, the number kept";
    EXPECT_TRUE(StageLibrary::isSafeName(name));
    EXPECT_TRUE(StageLibrary::write(name, StageDraft::starter().toText(), error)) << error;
}

TEST(TileLine, EveryTileTheLineCrossesEachBesideTheLast) {
    struct Case {
        Vec2 from, to;
        std::vector<TilePos> tiles;
    };
    // Points are in tile units, so (2.5, 5.5) is the middle of column 2, row 5. In the last case
    // the line reaches y = 1 at x = 1.7, so it goes down a row while in column 1. Through an exact
    // corner the path goes down first, then across.
    const Case cases[] = {
        {{2.5f, 5.5f}, {2.9f, 5.1f}, {{2, 5}}},                                  // within one tile
        {{4.5f, 1.5f}, {1.5f, 1.5f}, {{4, 1}, {3, 1}, {2, 1}, {1, 1}}},          // backwards
        {{0.5f, 0.5f}, {0.5f, 3.2f}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},          // down
        {{0.5f, 0.5f}, {2.5f, 2.5f}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},  // through the corners: a side-by-side path
        {{0.2f, 0.5f}, {3.8f, 1.7f}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(tilesOnLine(c.from, c.to), c.tiles) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
}

// The view of a zoomed map: the map always covers the view, a point placed stays where it was put,
// the buttons' steps stop at the limits, and reveal shifts no more than it must.
TEST(MapZoom, KeepsTheMapOverTheViewAndThePlacedPointUnderTheFingers) {
    MapZoom z;
    z.setView({600, 400}, 4);
    z.place({300, 200}, {300, 200}, 3);
    EXPECT_EQ(z.zoom(), 3);
    EXPECT_EQ(z.toView({300, 200}), Vec2(300, 200)) << "the map point stays under the view point";
    struct Case { Vec2 mapPoint, viewPoint; float zoom; float wantZoom; Vec2 wantOffset; };
    // The wanted offset is viewPoint - mapPoint * zoom, held between view size * (1 - zoom) and 0.
    // Second case: 500 - 600 * 2 = -700, held at 600 - 1200 = -600. Third: the zoom is cut to 4
    // first, and 300 - 300 * 4 = -900 is within the range.
    const Case cases[] = {
        {{0, 0}, {100, 100}, 2, 2, {0, 0}},              // would leave a gap at the top left
        {{600, 400}, {500, 300}, 2, 2, {-600, -400}},    // and at the bottom right
        {{300, 200}, {300, 200}, 10, 4, {-900, -600}},   // no more than the most
        {{300, 200}, {300, 200}, 0.5f, 1, {0, 0}},       // no less than the whole map
    };
    for (const Case& c : cases) {
        z.place(c.mapPoint, c.viewPoint, c.zoom);
        EXPECT_EQ(z.zoom(), c.wantZoom);
        EXPECT_EQ(z.offset(), c.wantOffset) << c.zoom;
    }
    z.fit();
    std::vector<float> steps;
    // fit went back to zoom 1, so the first step is 1.5. Holding the point (0,0) keeps the offset
    // at zero through all the zooming, which the reveal below counts on.
    for (int i = 0; i < 8; ++i) z.stepIn({0, 0}), steps.push_back(z.zoom());
    EXPECT_EQ(steps, (std::vector<float>{1.5f, 2, 3, 4, 4, 4, 4, 4}));
    z.stepOut({0, 0});
    EXPECT_EQ(z.zoom(), 3);
    z.zoomAt({0, 0}, 2.5f);  // a pinch stops between the steps
    z.stepOut({0, 0});
    EXPECT_EQ(z.zoom(), 2);
    // The right edge lies at 540 * 2 = 1080 in a view 600 wide, so the map moves left by 480. The
    // rows, 200 to 280, fit the height of 400 and stay put.
    z.reveal({500, 100}, {540, 140});  // at (1000..1080, 200..280) in the view: 480 too far right
    EXPECT_EQ(z.offset(), Vec2(-480, 0));
    EXPECT_EQ(z.toView({540, 140}).x, 600);
    // At offset -480 this piece lies at -460 to -380, off the left side. Its left edge is at 10 *
    // 2 = 20 on the zoomed map, so an offset of -20 brings it just to the view's edge.
    z.reveal({10, 10}, {50, 50});
    EXPECT_EQ(z.offset(), Vec2(-20, 0)) << "back left just far enough";
}
