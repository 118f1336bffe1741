// The editor's scenes driven in the engine: painting by pointer and by keys, a test play and back
// with the edit kept (by the pause menu's home and by the stage's end), a custom stage's play that
// leaves every saved key as it was, and a paste the loader refuses.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor_session.h"
#include "editor/fading_notice.h"
#include "editor/stage_library.h"
#include "editor/stage_thumbnail.h"
#include "menus_support.h"
#include "platform/clipboard.h"
#include "platform/key_input.h"
#include "platform/pixel_font.h"
#include "platform/sprite.h"
#include "platform/utf8.h"
#include "stage/game_manager.h"

using namespace menus_test;

namespace {
// Drives whole editor flows through named controls, pointer events and key presses, with frames
// run in between so that the engine can act on the input. A test opens a scene, acts through the
// helpers, then reads the labels, the scene name, the draft in EditorSession or the keys in Store.
// The draft and the stage library live outside the scenes, so SetUp and TearDown both clear them.
// The input hook records scene changes in `passed`; call `watch()` just before the action under
// test so that the record starts at the current scene.
class EditorSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EditorSession::reset();
        StageLibrary::clearMemory();
        // The pointer tests turn tiles into screen points from the map's laid-out rectangle, so
        // the screen size is fixed before a scene opens.
        Engine::get().ui().screenSize = {1280, 720};
        // The hook captures this fixture and does two jobs: it ticks the virtual controls and adds
        // the scene's name only when it differs from the last one. A scene left and entered again
        // is therefore listed twice.
        Engine::get().onInput = [this] {
            VirtualControls::tick();
            const std::string& now = Engine::get().sceneName();
            if (passed.empty() || passed.back() != now) passed.push_back(now);
        };
    }
    void TearDown() override {
        EditorSession::reset();
        StageLibrary::clearMemory();
        EngineTest::TearDown();
    }
    // The two frames let the new scene's objects start before a test looks for them or presses
    // them.
    void open(const std::string& scene) {
        Engine::get().LoadSceneNow(scene);
        frames(2);
    }
    // A failed ASSERT in here ends only this helper, not the test that called it, so later
    // failures may merely follow from the first.
    void press(const std::string& name) {
        ASSERT_TRUE(VirtualControls::press(name)) << name << " in " << Engine::get().sceneName();
        frames(1);
    }
    // The screen point of a tile's centre on the editor's map.
    Vec2 tilePoint(int col, int row) {
        // The map must be on screen, since its rectangle is read at each call. Rows count down
        // from the top while screen y grows upward, hence the subtraction. With tiles 24 pixels
        // wide, tile (2, 6) lies 2.5 * 24 = 60 right of the map's left edge and 6.5 * 24 = 156
        // below its top.
        UIRect* map = FindByName("MapView")->uiRect();
        Vec2 mn = map->screenMin(), sz = map->screenSize();
        float t = sz.x / static_cast<float>(EditorSession::draft().width());
        return {mn.x + (col + 0.5f) * t, mn.y + sz.y - (row + 0.5f) * t};
    }
    // Needs at least one tile. The same pointer id, 7, runs from down to up, which makes the tiles
    // one stroke. A frame follows each event so that it is handled before the next; with a single
    // tile, down, move and up all fall on it.
    void drag(std::vector<std::pair<int, int>> tiles) {
        UISystem& ui = Engine::get().ui();
        ui.pointerDown(7, tilePoint(tiles[0].first, tiles[0].second));
        frames(1);
        for (auto& [c, r] : tiles) {
            ui.pointerMove(7, tilePoint(c, r));
            frames(1);
        }
        ui.pointerUp(7, tilePoint(tiles.back().first, tiles.back().second));
        frames(1);
    }
    void key(const std::string& spec) {
        KeyInput::KeyPress k;
        ASSERT_TRUE(KeyInput::parse(spec, k));
        KeyInput::press(k);
        frames(1);
    }
    // Runs until the scene is `name` (at most `seconds` of frames) and two frames more.
    bool waitFor(const std::string& name, float seconds = 10) {
        // Seconds are counted as 30 frames each, so a limit of 1 allows 30 frames. The loop stops
        // early once the scene arrives.
        for (int i = 0; i < static_cast<int>(seconds * 30) && Engine::get().sceneName() != name; ++i) frames(1);
        if (Engine::get().sceneName() != name) return false;
        frames(2);  // its objects started
        return true;
    }
    // The scenes the frames ran since the last `watch()`, each once in its turn.
    std::vector<std::string> passed;
    // Starting with the current scene means the hook adds nothing until the scene changes, so an
    // expected list begins with the scene the test was in.
    void watch() { passed = {Engine::get().sceneName()}; }
};
}  // namespace

TEST_F(EditorSceneTest, PaintsByDragAndByKeysAndUndoesOneStrokeAtATime) {
    open("Editor");
    press("Brush brick");
    drag({{2, 6}, {3, 6}, {4, 6}, {5, 6}});
    // A reference to the session's draft, so the checks further down see later strokes, undo and
    // redo without fetching it again.
    StageDraft& d = EditorSession::draft();
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(d.tileAt(c, 6), 'B') << c;
    key("M");  // mirror on
    key("3");  // rock
    key("B");  // 2x2 block on
    key("Down");  // shows the cursor at the middle of the map
    key("Down");
    key("Space");
    TilePos o = d.blockOrigin(12, 14);
    EXPECT_EQ(d.tileAt(o.col, o.row), 'R');
    // On this map of 26 columns, column c mirrors to 25 - c: a block on columns 4 and 5 has its
    // twin on 21 and 20. Looking one row further down also shows that the block is two tiles high.
    EXPECT_EQ(d.tileAt(25 - o.col, o.row + 1), 'R') << "mirrored";
    key("ctrl+Z");
    EXPECT_EQ(d.tileAt(o.col, o.row), '.');
    EXPECT_EQ(d.tileAt(2, 6), 'B') << "the drag is a stroke of its own";
    press("RedoButton");
    EXPECT_EQ(d.tileAt(o.col, o.row), 'R');
    // The first undo takes back the redone rock, the second the whole brick drag: the tile checked
    // is the first of its four.
    press("UndoButton");
    press("UndoButton");
    EXPECT_EQ(d.tileAt(2, 6), '.');
}

TEST_F(EditorSceneTest, ABrokenMapShowsItsProblemAndCannotBeTested) {
    open("Editor");
    press("Brush water");
    drag({{1, 0}});
    EXPECT_EQ(textOf("ProblemTitle"), "PROBLEM 1 OF 1");
    EXPECT_NE(textOf("ProblemText").find("lies on water"), std::string::npos) << textOf("ProblemText");
    int marked = 0;
    for (GameObject* o : allObjects())
        if (o->name == "ProblemTile" && o->activeInHierarchy()) ++marked;
    EXPECT_EQ(marked, 1) << "the water tile is marked on the map";
    int columns = 0, rows = 0;  // numbers along the map's edges, to find "tile (1,0)" by
    for (GameObject* o : allObjects())
        if (o->activeInHierarchy()) columns += o->name == "ColumnNumber", rows += o->name == "RowNumber";
    EXPECT_EQ(columns, 13);
    EXPECT_EQ(rows, 13);
    press("ProblemButton");  // a tap on the problem shows its tile
    GameObject* cursor = FindByName("Cursor");
    ASSERT_TRUE(cursor && cursor->activeInHierarchy());
    TilePos first = EditorSession::draft().problems().front().tiles.front();
    Vec3 at = cursor->transform().localPosition();
    EXPECT_EQ(Vec2(at.x, at.y), Vec2(first.col * 24.0f, -first.row * 24.0f)) << "on the problem's first tile";
    EXPECT_LT(FindByName("TestButtonLabel")->GetComponent<Text>()->color.a, 1.0f) << "TEST looks as if it cannot act";
    press("TestButton");
    frames(2);
    EXPECT_EQ(Engine::get().sceneName(), "Editor");
    EXPECT_EQ(textOf("MessageTitle"), "CANNOT TEST YET");
    press("MessageOkButton");
    press("SaveButton");
    EXPECT_NE(textOf("NoticeText").find("Saved as"), std::string::npos) << "a stage with problems can still be saved";
    ASSERT_EQ(StageLibrary::list().size(), 1u);
}

TEST_F(EditorSceneTest, TestPlayReturnsToTheEditorWithTheEditKept) {
    PlayerPrefs::SetInt("level picked", 7);
    PlayerPrefs::SetInt("score", 321);
    const auto ints = Store::ints();
    const auto strings = Store::strings();
    open("Editor");
    press("Brush forest");
    drag({{6, 8}, {7, 8}});
    const StageDraft edited = EditorSession::draft();
    press("ZoomInButton");
    const Vec2 zoomedAt = FindByName("MapView")->uiRect()->screenMin();

    press("TestButton");
    ASSERT_TRUE(waitFor("Test play", 1));
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), EditorSession::kCustomStageNumber);
    frames(10);
    watch();
    press("PauseButton");
    press("HomeButton");
    ASSERT_TRUE(waitFor("Editor", 2)) << Engine::get().sceneName();
    EXPECT_EQ(passed, (std::vector<std::string>{"Test play", "Editor"})) << "no other scene drawn on the way";
    EXPECT_TRUE(EditorSession::draft() == edited);
    EXPECT_EQ(Store::ints(), ints);
    EXPECT_EQ(Store::strings(), strings);
    EXPECT_EQ(Engine::get().timeScale, 1) << "the pause ends with the play";
    EXPECT_EQ(textOf("BrushLabel"), "BRUSH: FOREST") << "the brush is kept across the play";
    EXPECT_EQ(FindByName("MapView")->uiRect()->screenMin(), zoomedAt) << "and the map's zoom";

    // The stage's end returns too, without the results screen.
    press("TestButton");
    ASSERT_TRUE(waitFor("Test play", 1));
    watch();
    FindObjectOfType<GameManager>()->MissionFail();
    ASSERT_TRUE(waitFor("Editor", 5)) << Engine::get().sceneName();
    EXPECT_EQ(passed, (std::vector<std::string>{"Test play", "Editor"})) << "no other scene drawn on the way";
    EXPECT_TRUE(EditorSession::draft() == edited);
    EXPECT_EQ(Store::ints(), ints);
    EXPECT_EQ(Store::strings(), strings);
}

TEST_F(EditorSceneTest, ACustomStagesPlayLeavesEverySavedKeyAsItWas) {
    // The values differ from what the win below would leave: the score is 1234 against 4321, and
    // the success flag starts as FALSE. A result that leaked into the saved keys would therefore
    // show.
    const std::pair<const char*, int> keys[] = {{"level picked", 7}, {"level unlock", 9}, {"times played", 3}, {"score", 1234},
                                                {"num of bot 1", 2},  {"num of bot 2", 1}, {"num of bot 3", 0},  {"num of bot 4", 5},
                                                {"player level", 2},  {"level7", 900},     {"countRun", 4}};
    for (auto& [k, v] : keys) PlayerPrefs::SetInt(k, v);
    PlayerPrefs::SetString("isGameSuccess", "FALSE");
    const auto ints = Store::ints();
    const auto strings = Store::strings();

    StageDraft d = StageDraft::starter();
    StageDraftValues v = d.values();
    v.title = "Quick Win";
    v.numOfBot = {1, 0, 0, 0};
    d.setValues(v);
    std::string error;
    // The stage is in the library before the list opens, and its button is named after the file,
    // not after the title.
    ASSERT_TRUE(StageLibrary::write("quick-win.txt", d.toText(), error));

    open("My stages");
    press("Play quick-win.txt");
    ASSERT_TRUE(waitFor("Custom play", 1));
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), EditorSession::kCustomStageNumber);
    auto* gm = FindObjectOfType<GameManager>();
    // With no enemy tanks left, `checkGameOver()` takes the stage as won.
    gm->totalBots = 0;
    gm->playerPoint = 4321;
    watch();
    gm->checkGameOver();  // won: writes the outcome, unlocks, and goes to the results
    ASSERT_TRUE(waitFor("GameOver", 5));
    EXPECT_EQ(passed, (std::vector<std::string>{"Custom play", "GameOver"}));
    // The results show the custom play's own score, not the saved 1234. The saved keys are
    // compared only after the results scene has been left.
    EXPECT_EQ(textOf("Score"), "4321");
    EXPECT_EQ(textOf("Stage"), "Quick Win");
    frames(90);
    watch();
    press("HomeButton");
    ASSERT_TRUE(waitFor("My stages", 2)) << Engine::get().sceneName();
    EXPECT_EQ(passed, (std::vector<std::string>{"GameOver", "My stages"})) << "no other scene drawn on the way";
    EXPECT_EQ(Store::ints(), ints);
    EXPECT_EQ(Store::strings(), strings);

    // The pause menu's home during a custom play also goes back to the list, keys untouched.
    press("Play quick-win.txt");
    ASSERT_TRUE(waitFor("Custom play", 1));
    watch();
    press("PauseButton");
    press("HomeButton");
    ASSERT_TRUE(waitFor("My stages", 2)) << Engine::get().sceneName();
    EXPECT_EQ(passed, (std::vector<std::string>{"Custom play", "My stages"})) << "no other scene drawn on the way";
    EXPECT_EQ(Store::ints(), ints);
    EXPECT_EQ(Store::strings(), strings);
}

// The map and the panel side by side on phones and on the narrower tablets and windows, both on
// the screen, and the map's tiles still large enough to aim at.
TEST_F(EditorSceneTest, TheMapAndThePanelStandSideBySideOnEveryScreenShape) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{1024, 768}, Vec2{800, 600}, Vec2{1280, 800}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        Engine::get().ui().screenSize = screen;
        open("Editor");
        UIRect* map = FindByName("MapFrame")->uiRect();
        UIRect* panel = FindByName("Panel")->uiRect();
        Vec2 m0 = map->screenMin(), m1 = m0 + map->screenSize(), p0 = panel->screenMin(), p1 = p0 + panel->screenSize();
        EXPECT_LT(m1.x, p0.x) << "the map ends left of the panel";
        for (Vec2 corner : {m0, m1, p0, p1}) EXPECT_TRUE(corner.x >= 0 && corner.y >= 0 && corner.x <= screen.x && corner.y <= screen.y);
        float tile = FindByName("MapView")->uiRect()->screenSize().x / static_cast<float>(EditorSession::draft().width());
        EXPECT_GE(tile, screen.y / 48) << "a tile of the map is " << tile << " pixels";
    }
    Engine::get().ui().screenSize = {1280, 720};
}

TEST_F(EditorSceneTest, ACustomStagesDisplayShowsItsTitleCutToTheRoomBesideTheMap) {
    struct Case { const char* title; const char* shown; } cases[] = {
        {"Moat", "Moat"},
        {"Quick Win", "Quick Win"},  // in the smaller font
        {"The Long Road To The Iron Fortress", nullptr},  // cut, with a dot
    };
    // Phones, then 4:3 screens, whose narrower margin shows less of a title.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{800, 450}, Vec2{2340, 1080}, Vec2{1024, 768}, Vec2{800, 600}})
        for (const Case& c : cases) {
            const bool narrow = screen.x / screen.y < 16.0f / 9.0f - 1e-3f;
            SCOPED_TRACE(std::string(c.title) + " at " + std::to_string(int(screen.x)));
            Engine::get().ui().screenSize = screen;
            StageDraft d = StageDraft::starter();
            StageDraftValues v = d.values();
            v.title = c.title;
            d.setValues(v);
            std::string error;
            ASSERT_TRUE(StageLibrary::write("titled.txt", d.toText(), error));
            open("My stages");
            press("Play titled.txt");
            ASSERT_TRUE(waitFor("Custom play", 1));
            Text* stage = FindByName("Stage")->GetComponent<Text>();
            if (c.shown && !narrow) {
                EXPECT_EQ(stage->text, c.shown);
            } else if (stage->text != c.title) {
                ASSERT_GE(stage->text.size(), 2u);
                EXPECT_EQ(stage->text.back(), '.');
                EXPECT_EQ(std::string(c.title).rfind(stage->text.substr(0, stage->text.size() - 1), 0), 0u) << stage->text;
            }
            // The text as drawn (whole screen pixels a font pixel) ends left of the map.
            UIRect* r = stage->gameObject()->uiRect();
            float perFontPixel = std::max(1.0f, std::round(stage->fontSize * r->worldScale().y / PixelFont::kCapHeight));
            float right = r->screenMin().x + PixelFont::lineWidth(stage->text) * perFontPixel;
            EXPECT_LT(right, Camera::main()->WorldToScreenPoint({-3.12f, 0, 0}).x);
            EditorSession::endPlay();
        }
    Engine::get().ui().screenSize = {1280, 720};
}

TEST_F(EditorSceneTest, APasteTheLoaderRefusesShowsItsMessageAndChangesNothing) {
    open("Editor");
    const StageDraft before = EditorSession::draft();
    const std::pair<std::string, std::string> cases[] = {
        {"title = x\nlayout\n..x.\n", "pasted text:3:3: unknown tile 'x'"},
        {"numOfBot_1 = 9999\nlayout\n", "pasted text:1:14: numOfBot_1 9999 is out of range 0 to 500"},
        {std::string(2 << 20, '\x07'), "pasted text:1:1: the file is larger than 1 MiB"},
        {"", "the clipboard is empty"},  // said so, not taken for a stage with no layout
    };
    for (auto& [text, message] : cases) {
        Clipboard::set(text);
        press("PasteButton");
        EXPECT_EQ(textOf("MessageTitle"), "NOT PASTED");
        std::string shown = textOf("MessageText");
        for (char& c : shown) if (c == '\n') c = ' ';
        EXPECT_NE(shown.find(message), std::string::npos) << shown;
        EXPECT_TRUE(EditorSession::draft() == before);
        press("MessageOkButton");
    }
    // A good text comes in whole, and undo takes it back.
    StageDraft other = StageDraft::starter();
    other.paint(5, 5, 'W', true, true);
    Clipboard::set(other.toText());
    press("PasteButton");
    EXPECT_TRUE(EditorSession::draft() == other);
    press("UndoButton");
    EXPECT_TRUE(EditorSession::draft() == before);
}

// The browser's clipboard answers a read later, and the page's text field gives the whole line.
TEST_F(EditorSceneTest, APasteThatComesLaterLandsInTheEditorThatAskedOnly) {
    int reads = 0;
    // The write hook does nothing and the read hook only counts requests. The test plays the
    // browser by calling `Clipboard::answer` with a text and an error, where a filled error means
    // a refusal.
    Clipboard::installDelayed([](const std::string&) {}, [&reads] { ++reads; });
    open("Editor");
    const StageDraft before = EditorSession::draft();
    StageDraft other = StageDraft::starter();
    other.paint(5, 5, 'W', true, false);

    press("PasteButton");
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(EditorSession::draft() == before) << "nothing until the answer";
    Clipboard::answer("", "the browser did not let the page read the clipboard (denied)");
    EXPECT_EQ(textOf("MessageTitle"), "NOT PASTED");
    press("MessageOkButton");

    press("PasteButton");
    Clipboard::answer(other.toText(), "");
    EXPECT_TRUE(EditorSession::draft() == other);

    // An answer after the editor has gone changes nothing.
    press("PasteButton");
    // The scene changes between the request and its answer. The draft outlives the editor scene,
    // so it can still be compared afterwards.
    open("My stages");
    Clipboard::answer(before.toText(), "");
    EXPECT_TRUE(EditorSession::draft() == other);
    // The read hook refers to a local counter, so it must be removed before this test returns.
    Clipboard::install(nullptr, nullptr);
}

TEST_F(EditorSceneTest, TheNameIsTypedInThePlatformsOwnFieldWhereThereIsOne) {
    std::string shown;
    bool open_ = false;
    // The first hook opens the field with the current name, the second closes it. Both capture
    // locals by reference, which is why the test ends by installing empty hooks.
    KeyInput::installLineField({[&](const std::string& current) { shown = current, open_ = true; }, [&] { open_ = false; }});
    open("Editor");
    press("PresetButton");
    press("TitleButton");
    ASSERT_TRUE(open_);
    EXPECT_EQ(shown, "Iron Gate") << "the field starts with the name";
    // Changes reach the draft while typing goes on. The # and the control character \x01 are
    // dropped and the spaces stay, which gives "Iron Gate 2 ok".
    KeyInput::lineChanged("Iron Gate #2 \x01ok");
    EXPECT_EQ(EditorSession::draft().values().title, "Iron Gate 2 ok") << "what a stage file cannot hold is left out";
    // Finishing carries the final text itself, which replaces whatever the last change left, and
    // closes the field.
    KeyInput::lineDone("Stone Keep");
    EXPECT_FALSE(open_);
    EXPECT_EQ(EditorSession::draft().values().title, "Stone Keep");
    EXPECT_EQ(textOf("TitleButtonLabel"), "Stone Keep") << "typing has ended";

    press("TitleButton");
    EXPECT_TRUE(open_);
    press("BackButton");
    frames(2);
    EXPECT_FALSE(open_) << "leaving the editor closes the field";
    KeyInput::installLineField({});
}

TEST_F(EditorSceneTest, TypedLettersOutsideAsciiAreKeptAndNeverCutInsideACharacter) {
    open("Editor");
    press("TitleButton");
    KeyInput::text("T\xC3\xBCr \xE2\x98\x83 \xE6\x88\xA6\xE8\xBB\x8A");  // Tür ☃ 戦車
    frames(1);
    EXPECT_EQ(EditorSession::draft().values().title, "T\xC3\xBCr \xE2\x98\x83 \xE6\x88\xA6\xE8\xBB\x8A");
    key("Backspace");
    EXPECT_EQ(EditorSession::draft().values().title, "T\xC3\xBCr \xE2\x98\x83 \xE6\x88\xA6") << "one letter back, all of its bytes";
    std::string many;
    for (int i = 0; i < 70; ++i) many += "\xC3\xA9";  // é
    KeyInput::text(many);
    frames(1);
    const std::string& title = EditorSession::draft().values().title;
    EXPECT_EQ(Utf8::length(title), 60u) << "sixty characters, not sixty bytes";
    std::string label = textOf("TitleButtonLabel");
    std::size_t at = 0;
    while (at < label.size()) EXPECT_NE(Utf8::next(label, at), 0xFFFDu) << "the button shows whole characters: " << label;
    EXPECT_EQ(label.substr(label.size() - 3), "\xC3\xA9_");
}

TEST_F(EditorSceneTest, MyStagesDrawsBigStagesAsSmallPicturesWithinAFrameOrTwo) {
    // Five 256x256 maps of tiles drawn at random: a picture of a tile an image would be some 50,000
    // images each.
    std::string error;
    unsigned seed = 1;
    for (int s = 0; s < 7; ++s) {
        std::string text = "title = Big " + std::to_string(s) + "\nnumOfBot_1 = 5\nrandomBot = 1\nlayout\n";
        for (int r = 0; r < 256; ++r) {
            std::string row(256, '.');
            for (char& c : row) c = ".BRFW"[(seed = seed * 1103515245u + 12345u) >> 16 & 3];
            if (r == 0) row.replace(0, 10, "1.2.3.4.5.");
            if (r == 250) row[128] = 'H', row[120] = 'P';
            text += row + "\n";
        }
        ASSERT_TRUE(StageLibrary::write("big-" + std::to_string(s) + ".txt", text, error)) << error;
    }
    auto pictureParts = [] {
        int n = 0;
        for (GameObject* o : allObjects()) n += o->name.rfind("Picture", 0) == 0;
        return n;
    };
    auto pictures = [] {
        int n = 0;
        for (GameObject* o : allObjects()) n += o->name == "PictureGround";
        return n;
    };
    open("My stages");
    frames(1);
    EXPECT_EQ(pictures(), 5) << "every picture of the page drawn within three frames of the open";
    EXPECT_LE(pictureParts(), 5 * (StageThumbnail::kMaxCells * StageThumbnail::kMaxCells + 8)) << "each picture is of a bounded size";
    EXPECT_EQ(textOf("StageTitle"), "Big 0");

    press("NextPage");  // the press and its page's first pictures in one frame, the rest in the next
    frames(1);
    EXPECT_EQ(pictures(), 2);
    EXPECT_EQ(textOf("PageLabel"), "2 / 2");
    EXPECT_FALSE(FindByName("NextPage")->GetComponent<Button>()->interactable) << "no page after the last";
    EXPECT_TRUE(FindByName("PreviousPage")->GetComponent<Button>()->interactable);
}

TEST_F(EditorSceneTest, ADragPaintsEveryTileBetweenTwoPointerPositions) {
    open("Editor");
    press("Brush brick");
    UISystem& ui = Engine::get().ui();
    ui.pointerDown(3, tilePoint(2, 5));
    frames(1);
    ui.pointerMove(3, tilePoint(11, 5));  // one move across ten tiles
    frames(1);
    ui.pointerUp(3, tilePoint(11, 5));
    frames(1);
    const StageDraft& d = EditorSession::draft();
    int painted = 0;
    for (int c = 0; c < d.width(); ++c) painted += d.tileAt(c, 5) == 'B';
    EXPECT_EQ(painted, 10);
    for (int c = 2; c <= 11; ++c) EXPECT_EQ(d.tileAt(c, 5), 'B') << "column " << c;

    // A steep quick line: every tile it crosses, each next to the one before.
    ui.pointerDown(4, tilePoint(3, 8));
    frames(1);
    ui.pointerMove(4, tilePoint(6, 18));
    frames(1);
    ui.pointerUp(4, tilePoint(6, 18));
    frames(1);
    for (int r = 8; r <= 18; ++r) {
        int inRow = 0;
        for (int c = 3; c <= 6; ++c) inRow += d.tileAt(c, r) == 'B';
        EXPECT_GE(inRow, 1) << "row " << r << " was crossed";
    }
    EditorSession::draft().undo();
    EXPECT_EQ(EditorSession::draft().tileAt(6, 18), '.') << "the whole drag is one step to undo";
    EXPECT_EQ(EditorSession::draft().tileAt(5, 5), 'B');
}

// The zoomed map is seen, and painted, only inside its view; the wheel pans it, with Ctrl it
// zooms about the pointer, and FIT shows it whole again.
TEST_F(EditorSceneTest, AZoomedMapPaintsOnlyInsideItsViewAndTheWheelMovesIt) {
    open("Editor");
    press("Brush water");
    drag({{25, 0}});  // water under the top-right spawn's tank: a problem far from where the zoom goes
    ASSERT_FALSE(EditorSession::draft().problems().empty());
    press("ZoomInButton");
    press("ZoomInButton");
    UIRect* map = FindByName("MapView")->uiRect();
    UIRect* view = FindByName("MapViewport")->uiRect();
    EXPECT_FLOAT_EQ(map->screenSize().x, 2 * view->screenSize().x);
    const StageDraft before = EditorSession::draft();
    UISystem& ui = Engine::get().ui();
    Vec2 beyond{view->screenMin().x + view->screenSize().x + 20, view->screenMin().y + 300};  // on the map, past the view's edge
    ASSERT_TRUE(map->contains(beyond));
    ui.pointerDown(5, beyond);
    ui.pointerUp(5, beyond);
    frames(1);
    EXPECT_TRUE(EditorSession::draft() == before) << "nothing painted outside the view";

    Vec2 at = tilePoint(6, 9);
    ScrollEvent wheel;
    wheel.position = at;
    wheel.steps = {0, 1};
    wheel.ctrl = true;
    ui.scroll(wheel);
    frames(1);
    EXPECT_FLOAT_EQ(map->screenSize().x, 2.5f * view->screenSize().x);
    EXPECT_NEAR(tilePoint(6, 9).x, at.x, 0.01f) << "the tile under the pointer stays there";
    EXPECT_NEAR(tilePoint(6, 9).y, at.y, 0.01f);
    float top = map->screenMin().y;
    wheel.ctrl = false;
    wheel.steps = {0, -1};  // turned towards the player: further down the map
    ui.scroll(wheel);
    frames(1);
    EXPECT_FLOAT_EQ(map->screenMin().y, top + 48);

    // A tap on a problem brings its tile into the zoomed view.
    press("ProblemButton");
    Vec2 tile = tilePoint(EditorSession::draft().problems().front().tiles.front().col,
                          EditorSession::draft().problems().front().tiles.front().row);
    EXPECT_TRUE(view->contains(tile)) << tile.x << "," << tile.y;

    press("FitButton");
    EXPECT_EQ(map->screenMin(), view->screenMin());
    EXPECT_EQ(map->screenSize(), view->screenSize());
    EXPECT_FALSE(FindByName("FitButton")->GetComponent<Button>()->interactable) << "FIT looks as if it cannot act";
}

// Save, copy, paste and clear say so in a notice that needs no OK and goes by itself.
TEST_F(EditorSceneTest, NoticesNeedNoOkAndFadeByThemselves) {
    open("Editor");
    press("CopyButton");
    EXPECT_NE(textOf("NoticeText").find("Copied"), std::string::npos);
    EXPECT_EQ(FindByName("MessagePanel"), nullptr) << "nothing to press OK on";
    press("Brush brick");  // the buttons work beneath it
    EXPECT_EQ(FindByName("BrushLabel")->GetComponent<Text>()->text, "BRUSH: BRICK");
    press("ClearButton");
    std::string said = textOf("NoticeText");
    std::replace(said.begin(), said.end(), '\n', ' ');  // wrapped to the map's width
    EXPECT_EQ(said, "Map cleared. UNDO brings it back.");
    frames(static_cast<int>((FadingNotice::kShownSeconds + FadingNotice::kFadeSeconds) * 30) - 2);
    ASSERT_NE(FindByName("Notice"), nullptr) << "still fading";
    frames(3);
    EXPECT_EQ(FindByName("Notice"), nullptr) << "gone by itself";
    press("UndoButton");
    EXPECT_TRUE(EditorSession::draft().markPos('H').has_value()) << "the clear undone";
}
