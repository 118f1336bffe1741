// What the editor writes, it opens again: every shipped stage and drafts with problems go through
// open, save and reopen, byte for byte where nothing changed and equal where something did; the
// numbers keep their digits, comments and the header's order stay, a linked file is written
// through its link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/editor_session.h"
#include "editor/stage_library.h"
#include "editor/stage_draft.h"
#include "stage/stage_text.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps each \r and \n as stored, which the byte-for-byte checks need. A file that
// can't be opened gives an empty string, not a failure here.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// EXPECT_TRUE records a failure but does not stop the test, so text that is refused falls back to
// a default StageDraft and the caller carries on instead of dereferencing an empty result.
StageDraft open(const std::string& text) {
    std::string error;
    auto d = StageDraft::fromText(text, "draft", error);
    EXPECT_TRUE(d) << error << "\n" << text;
    return d ? *d : StageDraft();
}

// Saves and reopens: the reopened draft equals the saved one and writes the same text again.
void expectReopensEqual(const StageDraft& d) {
    // Comparing the drafts shows that no value was lost, and comparing the second text shows that
    // writing has settled: saving again changes nothing more.
    std::string text = d.toText();
    StageDraft back = open(text);
    EXPECT_TRUE(back == d) << text;
    EXPECT_EQ(back.toText(), text);
}

// The lines where two texts differ.
std::vector<std::string> changedLines(const std::string& a, const std::string& b) {
    // Cuts at \n only, so a \r stays part of its line and a changed line ending counts as a
    // difference. The piece after the last \n is always added: "a\nb" gives two entries, and "a\n"
    // gives "a" and an empty one.
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        std::size_t at = 0;
        for (std::size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(s.substr(at, nl - at));
        out.push_back(s.substr(at));
        return out;
    };
    auto la = split(a), lb = split(b);
    std::vector<std::string> out;
    // An inserted line shifts all later ones, so comparing by position would report nearly
    // everything. Texts of unequal length give a single summary entry instead, and the result then
    // has size 1.
    if (la.size() != lb.size()) return {"(line count " + std::to_string(la.size()) + " -> " + std::to_string(lb.size()) + ")"};
    for (std::size_t i = 0; i < la.size(); ++i)
        if (la[i] != lb[i]) out.push_back(lb[i]);
    return out;
}
}  // namespace

TEST(StageText, NumbersAreWrittenInTheFewestDigitsThatReadBackTheSame) {
    const std::pair<float, const char*> cases[] = {
        {15, "15"}, {12.5f, "12.5"}, {0.00001f, "0.00001"}, {12.345678f, "12.345678"}, {-0.75f, "-0.75"},
        {-0.0f, "0"}, {600, "600"}, {0.1f, "0.1"}, {-999.99f, "-999.99"},
    };
    for (auto [v, text] : cases) {
        EXPECT_EQ(StageText::writeDecimal(v), text);
        // Negative zero is written as "0" and so loses its sign; the expected value is plain zero
        // for it and v itself for the rest.
        EXPECT_EQ(StageText::parseDecimal(StageText::writeDecimal(v)), v == 0 ? 0.0f : v);
    }
}

TEST(StageDraftText, EveryShippedStageSavesByteForByteAndAChangeTouchesOnlyItsLine) {
    int seen = 0;
    // The order of directory entries is unspecified, so nothing here depends on it; the trace
    // names the file when a check fails.
    for (const auto& entry : fs::directory_iterator(std::string(BRIGFORT_SOURCE_DIR) + "/data/stages")) {
        std::string original = readAll(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        StageDraft d = open(original);
        EXPECT_EQ(d.toText(), original);
        ++seen;

        StageDraft painted = d;
        char was = painted.tileAt(2, 1);
        // The brush is picked to differ from the tile already there, R becoming W and anything
        // else R. Painting the same tile again would change no line, and the count below would be
        // 0.
        painted.paint(2, 1, was == 'R' ? 'W' : 'R', false, false);
        painted.endStroke();
        EXPECT_EQ(changedLines(original, painted.toText()).size(), 1u);
        expectReopensEqual(painted);

        StageDraft renamed = d;
        StageDraftValues v = renamed.values();
        v.title = "Tür ☃ 戦車";
        v.timeLiveRockWall = 12.345678f;
        renamed.setValues(v);
        auto lines = changedLines(original, renamed.toText());
        // Two values changed, so two lines may differ in place. If a missing line was added, the
        // line counts differ and changedLines returns one entry, which also fits the limit.
        EXPECT_LE(lines.size(), 2u) << "the title and the wall time, on their own lines or added";
        expectReopensEqual(renamed);
    }
    // Guards against a loop that ran over too few files; the number has to follow when a stage is
    // added or removed.
    EXPECT_EQ(seen, 85);
}

TEST(StageDraftText, DraftsWithProblemsOpenAgainAsTheyWereSaved) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything and work
        // only on the draft passed in.
        void (*make)(StageDraft&);
        const char* problem;  // a piece of the first problem, or "" for none
    };
    const Case cases[] = {
        {"the player's spawn painted over", [](StageDraft& d) { d.paint(8, 24, 'B', false, false); }, "the player's spawn is not placed"},
        {"every mark painted over", [](StageDraft& d) { d.clear(); }, "is not placed"},
        {"type 1 skipped after picking type 2",
         [](StageDraft& d) {
             StageDraftValues v = d.values();
             // Index 0 stands for type 1. The first setValues picks types 1 and 2, the second
             // drops type 1 and keeps type 2, leaving type 1 with tanks that are never picked.
             v.pickTypes = {true, true, false, false};
             d.setValues(v);
             v.pickTypes = {false, true, false, false};
             d.setValues(v);
         },
         "type 1 has 20 tanks but is not picked from"},
        {"camera limits of a hundred-thousandth",
         [](StageDraft& d) {
             StageDraftValues v = d.values();
             // The camera value is text, so the limits go through writeDecimal and become
             // "0.00001, 0, 0.00002, 0", without exponents.
             v.camera = StageText::writeDecimal(0.00001f) + ", 0, " + StageText::writeDecimal(0.00002f) + ", 0";
             d.setValues(v);
         },
         ""},
        {"an odd rock-wall time", [](StageDraft& d) {
             StageDraftValues v = d.values();
             v.timeLiveRockWall = 12.345678f;
             d.setValues(v);
         }, ""},
        {"a title outside ASCII", [](StageDraft& d) {
             StageDraftValues v = d.values();
             v.title = "Tür ☃ 戦車 ñ ß é";
             d.setValues(v);
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new starter draft, so no change carries over from the case
        // before.
        StageDraft d = StageDraft::starter();
        c.make(d);
        expectReopensEqual(d);
        // Reopened from its own text (My stages, --edit, PASTE all read it so) it is still the draft.
        StageDraft back = open(d.toText());
        auto problems = back.problems();
        std::string error;
        // My stages lists it whole and opens it; --edit opens its file.
        ASSERT_TRUE(StageLibrary::write("draft.txt", d.toText(), error)) << error;
        auto listed = StageLibrary::list();
        // Holds only if the library was empty before the write, which is why each case ends with
        // clearMemory. It also protects the access to listed[0] below.
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].error, "") << "not shown as broken";
        ASSERT_TRUE(EditorSession::openLibraryStage("draft.txt", error)) << error;
        EXPECT_TRUE(EditorSession::draft() == d);
        std::string why;
        // *c.problem is the first character of the text, zero for "". Play must therefore start
        // for a case without a problem and be refused for one with a problem.
        EXPECT_EQ(EditorSession::beginCustomPlay("draft.txt", why), !*c.problem) << why;
        EditorSession::endPlay();
        fs::path file = fs::temp_directory_path() / ("brigfort-draft-" + std::to_string(::getpid()) + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before openExternalFile reads it.
        std::ofstream(file, std::ios::binary) << d.toText();
        EXPECT_TRUE(EditorSession::openExternalFile(file.string(), error)) << error;
        EXPECT_TRUE(EditorSession::draft() == d);
        fs::remove(file);
        // The session and the library are shared by the whole program, so both are emptied before
        // the next case.
        EditorSession::reset();
        StageLibrary::clearMemory();
        if (*c.problem) {
            ASSERT_FALSE(problems.empty());
            EXPECT_NE(problems.front().text.find(c.problem), std::string::npos) << problems.front().text;
            EXPECT_FALSE(back.toStage(error)) << "only playing it is refused";
        } else {
            // The message after << is evaluated only when the check fails, and then the list is
            // not empty, so front() is valid.
            EXPECT_TRUE(problems.empty()) << problems.front().text;
            EXPECT_TRUE(back.toStage(error)) << error;
        }
    }
}

TEST(StageDraftText, ChangesAreWrittenIntoTheTextTheyCameFrom) {
    // Mixes what a rewrite could lose: \r\n endings, comments after values and between rows, an
    // empty value, a trailing zero and a last row without a line end.
    const std::string original =
        "# hand made\r\n"
        "numOfBot_1 = 4   # few\r\n"
        "randomBot =\r\n"
        "timeLiveRockWall = 12.50\r\n"
        "\r\n"
        "layout\r\n"
        "1.2.3.\r\n"
        "......  # a row comment\r\n"
        "# between rows\r\n"
        "4.5...\r\n"
        "......\r\n"
        "H.P...\r\n"
        "......";
    StageDraft d = open(original);
    EXPECT_EQ(d.toText(), original);
    StageDraftValues v = d.values();
    v.numOfBot[0] = 7;
    v.pickTypes = {true, false, false, false};
    v.title = "Keep";
    d.setValues(v);
    d.paint(1, 1, 'B', false, false);
    d.endStroke();
    // Only edited values are rewritten: 12.50 keeps its zero although the shortest form is 12.5.
    // The title had no line, so it joins the end of the settings, before the blank line. Tile (1,
    // 1) lands in the second row, and its comment stays.
    EXPECT_EQ(d.toText(),
              "# hand made\r\n"
              "numOfBot_1 = 7   # few\r\n"
              "randomBot = 1\r\n"
              "timeLiveRockWall = 12.50\r\n"
              "title = Keep\r\n"
              "\r\n"
              "layout\r\n"
              "1.2.3.\r\n"
              ".B....  # a row comment\r\n"
              "# between rows\r\n"
              "4.5...\r\n"
              "......\r\n"
              "H.P...\r\n"
              "......");
    expectReopensEqual(d);
}

TEST(StageDraftText, EditSavesALinkedFileIntoItsTargetAndAnUnchangedFileAsItWas) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-edit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "real");
    std::string original = readAll(std::string(BRIGFORT_SOURCE_DIR) + "/data/stages/stage-01.txt");
    std::ofstream(dir / "real" / "fort.txt", std::ios::binary) << original;
    // A relative link target is resolved from the link's own directory, not from the working
    // directory of the test.
    fs::create_symlink("real/fort.txt", dir / "link.txt");
    std::string error;
    ASSERT_TRUE(EditorSession::openExternalFile((dir / "link.txt").string(), error)) << error;
    bool ok = false;
    EditorSession::save(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(readAll(dir / "real" / "fort.txt"), original) << "opened and saved with no change";
    EditorSession::draft().paint(2, 1, 'W', false, false);
    EditorSession::draft().endStroke();
    EditorSession::save(ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt")) << "the link stays a link";
    // Read through the real path, not the link, so the check fails if the save went anywhere but
    // the target.
    EXPECT_EQ(readAll(dir / "real" / "fort.txt"), EditorSession::draft().toText());
    EXPECT_FALSE(fs::exists(dir / "real" / "fort.txt.tmp"));
    EditorSession::reset();
    fs::remove_all(dir);
}
