/*
 * Builds the editor's side panel and turns presses, keys and pointer strokes into edits of the
 * draft that EditorSession holds. The controller itself keeps the tools in hand, such as brush,
 * block and mirror, and the widgets that show them. Edits of the draft made here are followed by
 * changed(), while a switch of tool needs only refresh(), which sets the widgets anew from the
 * draft and the tools. buildPanel must run before Start, whose first refresh already uses its
 * widgets. Start takes the tools from the session and OnDestroy puts them back, so they outlast
 * the scene.
 */
#include "editor/editor_controller.h"

#include <cctype>

#include "editor/brush_sprite.h"
#include "editor/editor_session.h"
#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/key_input.h"
#include "platform/log.h"
#include "platform/ui_kit.h"
#include "platform/utf8.h"

using EditorLook::panelButton;
using EditorLook::TextButton;

namespace {
const char* const kTitlePresets[] = {"Iron Gate", "Twin Rivers", "Brick Maze", "Last Stand", "Open Field", "Forest Run"};

// The keyboard key printed on a brush's button, not the mark's own number: '1' to '5' all fall to
// the default, so mark '3' shows key 7.
std::string keyOf(Brush b) {
    switch (b) {
        case '.': return "1";
        case 'B': return "2";
        case 'R': return "3";
        case 'F': return "4";
        case 'W': return "5";
        case 'P': return "6";
        case 'H': return "8";
        case 'Q': return "9";
        default: return "7";
    }
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void EditorController::buildPanel() {
    // Everything in the panel is laid out in its own 560 by 690 units, and one scale then fits the
    // whole to the screen.
    GameObject* panel = makeRect(canvas, "Panel", {1, 0.5f}, {-20, 0}, {560, 690}, {1, 0.5f});
    float scale = EditorLook::panelScale(Engine::get().ui().screenSize);
    panel->transform().setLocalScale({scale, scale, 1});
    titleButton_ = panelButton(panel, "TitleButton", "NAME", 0, 0, 300, 52, [this] { editTitle(!editingTitle_); });
    titleButton_.label->align = Text::Align::Left;
    titleButton_.label->gameObject()->uiRect()->size.x = 280;
    panelButton(panel, "PresetButton", "PRESET", 310, 0, 140, 52, [this] {
        StageDraftValues v = EditorSession::draft().values();
        // A title that is no preset leaves `next` at 0, so the round starts at "Iron Gate";
        // "Forest Run" gives (5 + 1) % 6 = 0 and wraps to it. The 6 must match the length of
        // kTitlePresets.
        int next = 0;
        for (int i = 0; i < 6; ++i)
            if (v.title == kTitlePresets[i]) next = (i + 1) % 6;
        v.title = kTitlePresets[next];
        EditorSession::draft().setValues(v);
        editTitle(false);
        changed();
    });
    panelButton(panel, "BackButton", "BACK", 460, 0, 100, 52, [this] { back(); });

    tabButtons_[0] = panelButton(panel, "TilesTab", "TILES", 0, 60, 275, 46, [this] { setTab(0); });
    tabButtons_[1] = panelButton(panel, "StageTab", "STAGE", 285, 60, 275, 46, [this] { setTab(1); });
    // Both pages take the same rectangle, and setTab keeps one of them active.
    tabs_[0] = makeRect(panel, "TilesPage", {0, 1}, {0, -114}, {560, 330}, {0, 1});
    tabs_[1] = makeRect(panel, "StagePage", {0, 1}, {0, -114}, {560, 330}, {0, 1});

    // The palette: tiles on the first row, marks on the second.
    GameObject* tp = tabs_[0];
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        Brush b = kPalette[i];
        // The second row holds one more (the second player's spawn), a little narrower.
        const bool second = i >= 6;
        // Both rows must fit 560 units: six buttons end at 5 * 94 + 86 = 556, seven at 6 * 80 + 74
        // = 554. Index 8 lands in the second row at x = 2 * 80 = 160.
        const float pitch = second ? 80 : 94, w = second ? 74 : 86;
        float x = static_cast<float>(second ? i - 6 : i) * pitch, y = second ? 78.0f : 0.0f;
        TextButton pb = panelButton(tp, "Brush " + brushName(b), "", x, y, w, 70, [this, b] { pick(b); });
        makeImage(pb.face->gameObject(), "BrushPicture", spriteOf(b), {0.5f, 0.5f}, {-8, 4}, {44, 44});
        // The spawn marks share one picture, so their number is drawn over it to tell them apart.
        std::string corner = b >= '1' && b <= '5' ? std::string(1, b) : "";
        if (!corner.empty()) makeLabel(pb.face->gameObject(), "BrushNumber", corner, {0.5f, 0.5f}, {-8, 4}, EditorLook::kFont, Palette::kGold);
        Text* key = makeLabel(pb.face->gameObject(), "BrushKey", keyOf(b), {1, 0}, {-12, 16}, EditorLook::kFont, Palette::kFrame);
        key->gameObject()->uiRect()->size = {24, 30};
        paletteButtons_.push_back({b, pb});
    }
    brushLabel_ = makeLabel(tp, "BrushLabel", "", {0, 1}, {0, -172}, EditorLook::kFont, Palette::kGold, Text::Align::Left);
    brushLabel_->gameObject()->uiRect()->pivot = {0, 0.5f};
    brushLabel_->gameObject()->uiRect()->size.x = 560;
    undoButton_ = panelButton(tp, "UndoButton", "UNDO", 0, 198, 176, 54, [this] {
        EditorSession::draft().undo();
        changed();
    });
    redoButton_ = panelButton(tp, "RedoButton", "REDO", 192, 198, 176, 54, [this] {
        EditorSession::draft().redo();
        changed();
    });
    panelButton(tp, "ClearButton", "CLEAR", 384, 198, 176, 54, [this] {
        EditorSession::draft().clear();
        changed();
        notify("Map cleared. UNDO brings it back.");
    });
    // Block and mirror change how the next stroke paints, not the draft, so refresh() is enough.
    blockButton_ = panelButton(tp, "BlockButton", "2X2 BLOCK", 0, 262, 272, 54, [this] {
        block_ = !block_;
        refresh();
    });
    mirrorButton_ = panelButton(tp, "MirrorButton", "MIRROR", 288, 262, 272, 54, [this] {
        mirror_ = !mirror_;
        refresh();
    });

    buildValuesPage(tabs_[1]);
    buildProblemBox(panel);

    panelButton(panel, "SaveButton", "SAVE", 0, 636, 104, 52, [this] { save(); });
    testButton_ = panelButton(panel, "TestButton", "TEST", 114, 636, 104, 52, [this] { testPlay(); });
    autoButton_ = panelButton(panel, "AutoplayButton", "AUTO", 228, 636, 104, 52, [this] {
        autoplay_ = !autoplay_;
        refresh();
    });
    panelButton(panel, "CopyButton", "COPY", 342, 636, 104, 52, [this] { copyText(); });
    panelButton(panel, "PasteButton", "PASTE", 456, 636, 104, 52, [this] { pasteText(); });

    // An external file goes before the library's, as in save(). The fitting keeps the end of a
    // long path, where the file's name is.
    std::string where = !EditorSession::externalFile().empty() ? EditorSession::externalFile()
                        : !EditorSession::libraryFile().empty() ? EditorSession::libraryFile()
                                                                : "NEW STAGE";
    where = Utf8::fitted(where, kFileLabelChars, "...", true);
    fileLabel_ = makeLabel(canvas, "FileLabel", where, {0, 1}, {24, -18}, EditorLook::kFont, Palette::kFrame, Text::Align::Left);
    fileLabel_->gameObject()->uiRect()->pivot = {0, 0.5f};
    fileLabel_->gameObject()->uiRect()->size.x = 420;
    // Over the map's lower half, where the eyes are while painting.
    notice_ = FadingNotice::build(canvas, {0, 0.5f}, {24 + mapViewport->uiRect()->size.x / 2, -180});
}

// The kept tools and zoom are restored before setTab, changed and refreshZoom, which would
// otherwise show the defaults.
void EditorController::Start() {
    KeyInput::setHandlers(
        this, [this](const KeyInput::KeyPress& k) { return handleKey(k.name, k.ctrl, k.shift); },
        [this](const std::string& t) { typeText(t); });
    const EditorSession::Tools& kept = EditorSession::tools();
    brush_ = kept.brush, block_ = kept.block, mirror_ = kept.mirror, autoplay_ = kept.autoplay;
    zoom_.restore(kept.zoom, kept.zoomOffset);
    setTab(0);
    changed();
    refreshZoom();
    std::string notice = EditorSession::takeNotice();
    if (!notice.empty()) message_.show("EDITOR", notice);
}

// The tools are stored by position, so the order of the values counts. The key handlers and the
// clipboard request capture `this` and must be dropped before the object goes.
void EditorController::OnDestroy() {
    EditorSession::tools() = {brush_, block_, mirror_, autoplay_, zoom_.zoom(), zoom_.offset()};
    KeyInput::clearHandlers(this);
    Clipboard::cancel(this);
}

// Tiles off the map are ignored: at a width of 26, columns 0 to 25 count. paint tells whether it
// altered anything, which spares an update when it did not.
void EditorController::strokeAt(int col, int row) {
    StageDraft& d = EditorSession::draft();
    if (col < 0 || row < 0 || col >= d.width() || row >= d.height()) return;
    if (d.paint(col, row, brush_, block_, mirror_)) changed();
}

// Paints the tiles the pointer passed between two readings, with one changed() for the whole path.
// Over three tiles, 'B' paints all three and 'H' only the last; an empty path does nothing.
void EditorController::strokeAlong(const std::vector<TilePos>& tiles) {
    StageDraft& d = EditorSession::draft();
    // In the loop paint stands before `|| any`; the other way round, the first success would keep
    // the later tiles from being painted.
    bool any = false;
    bool mark = brush_ == 'P' || brush_ == 'H' || brush_ == 'Q' || (brush_ >= '1' && brush_ <= '5');
    // A mark goes where the pointer is: put down on every tile it passed, it would take away the
    // marks on its way.
    for (TilePos t : mark && !tiles.empty() ? std::vector<TilePos>{tiles.back()} : tiles)
        if (t.col >= 0 && t.row >= 0 && t.col < d.width() && t.row < d.height()) any = d.paint(t.col, t.row, brush_, block_, mirror_) || any;
    if (any) changed();
}

// Ending a stroke paints nothing more, but UNDO and REDO may now be available or not, so the
// buttons are set anew.
void EditorController::strokeEnd() {
    EditorSession::draft().endStroke();
    refresh();
}

// Unlike strokeEnd this can alter tiles, so it needs changed().
void EditorController::strokeCancel() {
    EditorSession::draft().cancelStroke();
    changed();
}

void EditorController::notify(const std::string& text) {
    Debug::Log("Editor: " + text);
    notice_->show(text);
}

void EditorController::pick(Brush b) {
    brush_ = b;
    refresh();
}

// Both pages are set on each call, so the one left behind is hidden; refresh() then marks the
// tab's button.
void EditorController::setTab(int tab) {
    tab_ = tab;
    tabs_[0]->SetActive(tab == 0);
    tabs_[1]->SetActive(tab == 1);
    refresh();
}

// Reads the draft without altering it, so it may be called after any switch of tool. It relies on
// `problems_` being up to date.
void EditorController::refresh() {
    const StageDraft& d = EditorSession::draft();
    refreshMap();
    for (auto& [b, pb] : paletteButtons_) pb.button->gameObject()->GetComponent<Image>()->color = b == brush_ ? Palette::kGold : Palette::kFrame;
    for (int t = 0; t < 2; ++t) tabButtons_[t].setOn(tab_ == t);
    brushLabel_->text = "BRUSH: " + upper(brushName(brush_)) + (block_ ? " 2X2" : "") + (mirror_ ? " MIRRORED" : "");
    blockButton_.setOn(block_);
    mirrorButton_.setOn(mirror_);
    autoButton_.setOn(autoplay_);
    testButton_.setLooksReady(problems_.empty());  // a press says what to fix first
    undoButton_.SetEnabled(d.canUndo());
    redoButton_.SetEnabled(d.canRedo());
    const std::string& name = d.values().title;
    // An empty name shows the placeholder only while it is not being edited; during editing it
    // shows a lone "_". The cursor is added after the fitting and so comes on top of the 13
    // characters.
    std::string title = name.empty() && !editingTitle_ ? "(NO NAME)" : name;
    title = Utf8::fitted(title, 13, "", true);  // the end, where the letters are typed
    titleButton_.label->text = title + (editingTitle_ ? "_" : "");
    titleButton_.setOn(editingTitle_);
    refreshValues();
    refreshProblem();
}
