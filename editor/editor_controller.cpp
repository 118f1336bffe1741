#include "editor/editor_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/progress_keys.h"
#include "editor/editor_session.h"
#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/key_input.h"
#include "platform/log.h"
#include "platform/ui_kit.h"

using EditorLook::TextButton;
using EditorLook::textButton;

namespace {
constexpr Color kGround{0.1f, 0.1f, 0.12f, 1};
constexpr Color kGridLine{1, 1, 1, 0.25f};
constexpr Color kWallArea{1, 0.82f, 0.25f, 0.22f};
constexpr Color kProblemTile{0.95f, 0.15f, 0.15f, 0.5f};
constexpr Color kCursor{1, 1, 1, 0.4f};
constexpr int kProblemMarks = 96;
constexpr std::size_t kProblemLineChars = 27;
constexpr int kProblemLines = 4;
const char* const kTitlePresets[] = {"Iron Gate", "Twin Rivers", "Brick Maze", "Last Stand", "Open Field", "Forest Run"};

std::string spriteOf(Brush b) {
    switch (b) {
        case 'B': return "brick";
        case 'R': return "rock";
        case 'F': return "forest";
        case 'W': return "water_1";
        case '.': return "ground";
        case 'P': return "player_l1_a";
        case 'H': return "base";
        default: return "spawn_1";
    }
}

std::string keyOf(Brush b) {
    switch (b) {
        case '.': return "1";
        case 'B': return "2";
        case 'R': return "3";
        case 'F': return "4";
        case 'W': return "5";
        case 'P': return "6";
        case 'H': return "8";
        default: return "7";
    }
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The header values the panel shows, one a row: the name, the smaller and the larger step, the range.
struct ValueSpec {
    const char* name;
    const char* label;
    float small, big, lo, hi;
};
const ValueSpec kValues[] = {
    {"Tanks1", "TANK 1", 1, 10, 0, 500}, {"Tanks2", "TANK 2", 1, 10, 0, 500},     {"Tanks3", "TANK 3", 1, 10, 0, 500},
    {"Tanks4", "TANK 4", 1, 10, 0, 500}, {"AtOnce", "AT ONCE", 1, 5, 1, 50},       {"Lives", "LIVES", 1, 5, 1, 99},
    {"ItemRate", "ITEM %", 1, 10, 0, 100}, {"WallTime", "WALL S", 0.5f, 5, 0.5f, 600},
};

float valueOf(const StageDraftValues& v, int row) {
    if (row < 4) return static_cast<float>(v.numOfBot[row]);
    if (row == 4) return static_cast<float>(v.maximumOfBotInMap);
    if (row == 5) return static_cast<float>(v.playerLive);
    if (row == 6) return static_cast<float>(v.rateOfItimeInPercent);
    return v.timeLiveRockWall;
}

void setValueOf(StageDraftValues& v, int row, float x) {
    int n = static_cast<int>(std::lround(x));
    if (row < 4) {
        if (v.numOfBot[row] == 0 && n > 0) v.pickTypes[row] = true;  // a type given tanks is picked from
        v.numOfBot[row] = n;
    } else if (row == 4) v.maximumOfBotInMap = n;
    else if (row == 5) v.playerLive = n;
    else if (row == 6) v.rateOfItimeInPercent = n;
    else v.timeLiveRockWall = x;
}
}  // namespace

void MapPainter::paint(Vec2 screen) {
    if (!editor) return;
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*gameObject()->uiRect(), screen, local)) return;
    float t = editor->tilePixels;
    editor->strokeAt(static_cast<int>(std::floor(local.x / t)), static_cast<int>(std::floor(-local.y / t)));
}

GameObject* EditorController::tileRect(const std::string& name, int col, int row, int cols, int rows, GameObject* parent) {
    return makeRect(parent, name, {0, 1}, {col * tilePixels, -row * tilePixels}, {cols * tilePixels, rows * tilePixels}, {0, 1});
}

void EditorController::buildMap() {
    const StageDraft& d = EditorSession::draft();
    int side = std::max(d.width(), d.height());
    tilePixels = std::max(1.0f, std::floor(624.0f / static_cast<float>(side)));
    Vec2 size{d.width() * tilePixels, d.height() * tilePixels};
    makeImage(canvas, "MapFrame", "", {0, 0.5f}, {24 + size.x / 2, -4}, {size.x + 8, size.y + 8}, Palette::kFrame);
    mapView = makeRect(canvas, "MapView", {0, 0.5f}, {24, -4 + size.y / 2}, size, {0, 1});
    auto* painter = mapView->AddComponent<MapPainter>();
    painter->editor = this;
    makeImage(mapView, "MapGround", "", {0, 1}, {size.x / 2, -size.y / 2}, size, kGround);
    tiles_.clear();
    for (int r = 0; r < d.height(); ++r)
        for (int c = 0; c < d.width(); ++c) tiles_.push_back(tileRect("Tile", c, r, 1, 1, mapView)->AddComponent<Image>());
    wallArea_ = tileRect("BaseWallArea", 0, 0, 6, 4, mapView);
    wallArea_->AddComponent<Image>()->color = kWallArea;
    // The tank grid of the --grid view: lines at whole multiples of two tiles from the map's centre.
    for (int axis = 0; axis < 2; ++axis) {
        int n = axis == 0 ? d.width() : d.height();
        for (float t = std::fmod(n / 2.0f, 2.0f); t <= n + 0.01f; t += 2) {
            GameObject* line = axis == 0 ? makeRect(mapView, "GridLine", {0, 1}, {t * tilePixels, 0}, {2, size.y}, {0.5f, 1})
                                         : makeRect(mapView, "GridLine", {0, 1}, {0, -t * tilePixels}, {size.x, 2}, {0, 0.5f});
            line->AddComponent<Image>()->color = kGridLine;
        }
    }
    problemMarks_.clear();
    for (int i = 0; i < kProblemMarks; ++i) {
        GameObject* m = tileRect("ProblemTile", 0, 0, 1, 1, mapView);
        m->AddComponent<Image>()->color = kProblemTile;
        m->SetActive(false);
        problemMarks_.push_back(m);
    }
    const Brush markBrushes[7] = {'P', '1', '2', '3', '4', '5', 'H'};
    for (int i = 0; i < 7; ++i) {
        GameObject* m = tileRect(std::string("Mark ") + markBrushes[i], 0, 0, 2, 2, mapView);
        m->AddComponent<Image>()->sprite = spriteOf(markBrushes[i]);
        if (markBrushes[i] >= '1' && markBrushes[i] <= '5')
            makeLabel(m, "MarkNumber", std::string(1, markBrushes[i]), {0.5f, 0.5f}, {0, 0}, EditorLook::kFont, Palette::kGold);
        marks_[i] = m;
    }
    cursor_ = tileRect("Cursor", 0, 0, 1, 1, mapView);
    cursor_->AddComponent<Image>()->color = kCursor;
    cursor_->SetActive(false);
}

void EditorController::buildPanel() {
    GameObject* panel = makeRect(canvas, "Panel", {1, 0.5f}, {-20, 0}, {560, 690}, {1, 0.5f});
    auto at = [](float x, float y) { return Vec2{x, -y}; };
    auto button = [&](GameObject* parent, const std::string& name, const std::string& text, float x, float y, float w, float h,
                      std::function<void()> fn) {
        TextButton b = textButton(parent, name, text, {0, 1}, at(x + w / 2, y + h / 2), {w, h}, std::move(fn));
        return b;
    };
    titleButton_ = button(panel, "TitleButton", "NAME", 0, 0, 300, 52, [this] { editTitle(!editingTitle_); });
    titleButton_.label->align = Text::Align::Left;
    titleButton_.label->gameObject()->uiRect()->size.x = 280;
    button(panel, "PresetButton", "PRESET", 310, 0, 140, 52, [this] {
        StageDraftValues v = EditorSession::draft().values();
        int next = 0;
        for (int i = 0; i < 6; ++i)
            if (v.title == kTitlePresets[i]) next = (i + 1) % 6;
        v.title = kTitlePresets[next];
        EditorSession::draft().setValues(v);
        editTitle(false);
        changed();
    });
    button(panel, "BackButton", "BACK", 460, 0, 100, 52, [this] { back(); });

    tabButtons_[0] = button(panel, "TilesTab", "TILES", 0, 60, 275, 46, [this] { setTab(0); });
    tabButtons_[1] = button(panel, "StageTab", "STAGE", 285, 60, 275, 46, [this] { setTab(1); });
    tabs_[0] = makeRect(panel, "TilesPage", {0, 1}, {0, -114}, {560, 330}, {0, 1});
    tabs_[1] = makeRect(panel, "StagePage", {0, 1}, {0, -114}, {560, 330}, {0, 1});

    // The palette: tiles on the first row, marks on the second.
    GameObject* tp = tabs_[0];
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        Brush b = kPalette[i];
        float x = static_cast<float>(i % 6) * 94, y = static_cast<float>(i / 6) * 78;
        TextButton pb = button(tp, "Brush " + brushName(b), "", x, y, 86, 70, [this, b] { pick(b); });
        makeImage(pb.face->gameObject(), "BrushPicture", spriteOf(b), {0.5f, 0.5f}, {-8, 4}, {44, 44});
        std::string corner = b >= '1' && b <= '5' ? std::string(1, b) : "";
        if (!corner.empty()) makeLabel(pb.face->gameObject(), "BrushNumber", corner, {0.5f, 0.5f}, {-8, 4}, EditorLook::kFont, Palette::kGold);
        Text* key = makeLabel(pb.face->gameObject(), "BrushKey", keyOf(b), {1, 0}, {-12, 16}, EditorLook::kFont, Palette::kFrame);
        key->gameObject()->uiRect()->size = {24, 30};
        paletteButtons_.push_back({b, pb});
    }
    brushLabel_ = makeLabel(tp, "BrushLabel", "", {0, 1}, {0, -172}, EditorLook::kFont, Palette::kGold, Text::Align::Left);
    brushLabel_->gameObject()->uiRect()->pivot = {0, 0.5f};
    brushLabel_->gameObject()->uiRect()->size.x = 560;
    undoButton_ = button(tp, "UndoButton", "UNDO", 0, 198, 176, 54, [this] {
        EditorSession::draft().undo();
        changed();
    });
    redoButton_ = button(tp, "RedoButton", "REDO", 192, 198, 176, 54, [this] {
        EditorSession::draft().redo();
        changed();
    });
    button(tp, "ClearButton", "CLEAR", 384, 198, 176, 54, [this] {
        EditorSession::draft().clear();
        changed();
    });
    blockButton_ = button(tp, "BlockButton", "2X2 BLOCK", 0, 262, 272, 54, [this] {
        block_ = !block_;
        refresh();
    });
    mirrorButton_ = button(tp, "MirrorButton", "MIRROR", 288, 262, 272, 54, [this] {
        mirror_ = !mirror_;
        refresh();
    });

    // The header values.
    GameObject* sp = tabs_[1];
    for (int row = 0; row < 8; ++row) {
        const ValueSpec& v = kValues[row];
        float y = static_cast<float>(row) * 41;
        Text* name = makeLabel(sp, std::string(v.name) + "Name", v.label, {0, 1}, {0, -(y + 19)}, EditorLook::kFont, Palette::kFrame,
                               Text::Align::Left);
        name->gameObject()->uiRect()->pivot = {0, 0.5f};
        name->gameObject()->uiRect()->size.x = 150;
        std::string big = number(v.big), small = number(v.small);
        button(sp, std::string(v.name) + "DownMore", "-" + big, 150, y, 64, 38, [this, row, v] { stepValue(row, -v.big); });
        button(sp, std::string(v.name) + "Down", "-", 218, y, 44, 38, [this, row, v] { stepValue(row, -v.small); });
        ValueRow vr;
        vr.value = makeLabel(sp, std::string(v.name) + "Value", "0", {0, 1}, {306, -(y + 19)}, EditorLook::kFont, Palette::kGold);
        vr.value->gameObject()->uiRect()->size.x = 80;
        valueRows_.push_back(vr);
        button(sp, std::string(v.name) + "Up", "+", 350, y, 44, 38, [this, row, v] { stepValue(row, v.small); });
        button(sp, std::string(v.name) + "UpMore", "+" + big, 398, y, 64, 38, [this, row, v] { stepValue(row, v.big); });
        if (row < 4) pickButtons_[row] = button(sp, "Pick" + std::to_string(row + 1), "PICK", 470, y, 90, 38, [this, row] { togglePick(row); });
    }

    // The problems the checker finds, one at a time.
    GameObject* box = makeBox(panel, "ProblemBox", {0, 1}, {280, -536}, {560, 180});
    problemTitle_ = makeLabel(box, "ProblemTitle", "", {0, 1}, {12, -24}, EditorLook::kFont, Palette::kGold, Text::Align::Left);
    problemTitle_->gameObject()->uiRect()->pivot = {0, 0.5f};
    problemTitle_->gameObject()->uiRect()->size.x = 420;
    button(box, "PreviousProblem", "<", 448, 4, 44, 40, [this] { showProblem(-1); });
    button(box, "NextProblem", ">", 500, 4, 44, 40, [this] { showProblem(1); });
    problemText_ = makeLabel(box, "ProblemText", "", {0, 1}, {12, -108}, EditorLook::kFont, Palette::kFrame, Text::Align::Left);
    problemText_->gameObject()->uiRect()->pivot = {0, 0.5f};
    problemText_->gameObject()->uiRect()->size = {540, 124};

    button(panel, "SaveButton", "SAVE", 0, 636, 104, 52, [this] { save(); });
    button(panel, "TestButton", "TEST", 114, 636, 104, 52, [this] { testPlay(); });
    autoButton_ = button(panel, "AutoplayButton", "AUTO", 228, 636, 104, 52, [this] {
        autoplay_ = !autoplay_;
        refresh();
    });
    button(panel, "CopyButton", "COPY", 342, 636, 104, 52, [this] { copyText(); });
    button(panel, "PasteButton", "PASTE", 456, 636, 104, 52, [this] { pasteText(); });

    std::string where = !EditorSession::externalFile().empty() ? EditorSession::externalFile()
                        : !EditorSession::libraryFile().empty() ? EditorSession::libraryFile()
                                                                : "NEW STAGE";
    if (where.size() > 30) where = "..." + where.substr(where.size() - 27);
    fileLabel_ = makeLabel(canvas, "FileLabel", where, {0, 1}, {24, -18}, EditorLook::kFont, Palette::kFrame, Text::Align::Left);
    fileLabel_->gameObject()->uiRect()->pivot = {0, 0.5f};
    fileLabel_->gameObject()->uiRect()->size.x = 640;
}

void EditorController::Start() {
    KeyInput::setHandlers(
        this, [this](const KeyInput::KeyPress& k) { return handleKey(k.name, k.ctrl, k.shift); },
        [this](const std::string& t) { typeText(t); });
    setTab(0);
    changed();
    std::string notice = EditorSession::takeNotice();
    if (!notice.empty()) message_.show("EDITOR", notice);
}

void EditorController::OnDestroy() {
    KeyInput::clearHandlers(this);
    Clipboard::cancel(this);
}

void EditorController::strokeAt(int col, int row) {
    StageDraft& d = EditorSession::draft();
    if (col < 0 || row < 0 || col >= d.width() || row >= d.height()) return;
    if (d.paint(col, row, brush_, block_, mirror_)) changed();
}

void EditorController::strokeEnd() {
    EditorSession::draft().endStroke();
    refresh();
}

void EditorController::pick(Brush b) {
    brush_ = b;
    refresh();
}

void EditorController::moveCursor(int dc, int dr) {
    const StageDraft& d = EditorSession::draft();
    int step = block_ ? 2 : 1;
    if (!cursorShown_) {
        cursorShown_ = true;
    } else {
        cursorCol_ = std::clamp(cursorCol_ + dc * step, 0, d.width() - 1);
        cursorRow_ = std::clamp(cursorRow_ + dr * step, 0, d.height() - 1);
    }
    refreshMap();
}

void EditorController::paintAtCursor() {
    cursorShown_ = true;
    strokeAt(cursorCol_, cursorRow_);
    strokeEnd();
}

bool EditorController::handleKey(const std::string& name, bool ctrl, bool shift) {
    if (message_.shown()) {
        if (name == "Return" || name == "Escape" || name == "Space" || name == "PadA" || name == "PadB") message_.hide();
        return true;
    }
    if (editingTitle_) {
        StageDraftValues v = EditorSession::draft().values();
        if (name == "Backspace" && !v.title.empty()) {
            v.title.pop_back();
            EditorSession::draft().setValues(v);
            changed();
        } else if (name == "Return" || name == "Escape" || name == "PadA" || name == "PadB") {
            editTitle(false);
        }
        return true;  // letters come as typed text
    }
    StageDraft& d = EditorSession::draft();
    if (ctrl) {
        if (name == "Z" && !shift) d.undo();
        else if (name == "Y" || (name == "Z" && shift)) d.redo();
        else if (name == "S") save();
        else if (name == "C") copyText();
        else if (name == "V") pasteText();
        else return false;
        changed();
        return true;
    }
    if (name == "Up" || name == "PadUp") moveCursor(0, -1);
    else if (name == "Down" || name == "PadDown") moveCursor(0, 1);
    else if (name == "Left" || name == "PadLeft") moveCursor(-1, 0);
    else if (name == "Right" || name == "PadRight") moveCursor(1, 0);
    else if (name == "Space" || name == "PadA") paintAtCursor();
    else if (name == "PadX") d.undo(), changed();
    else if (name == "PadY") d.redo(), changed();
    else if (name == "[" || name == "]" || name == "PadLB" || name == "PadRB") {
        int i = static_cast<int>(std::find(kPalette.begin(), kPalette.end(), brush_) - kPalette.begin());
        int n = static_cast<int>(kPalette.size());
        pick(kPalette[static_cast<std::size_t>((i + (name == "[" || name == "PadLB" ? n - 1 : 1)) % n)]);
    } else if (name.size() == 1 && name[0] >= '1' && name[0] <= '8') {
        const Brush byKey[8] = {'.', 'B', 'R', 'F', 'W', 'P', '1', 'H'};
        Brush b = byKey[name[0] - '1'];
        if (b == '1') {
            // 7 again goes on to the next enemy spawn.
            if (brush_ >= '1' && brush_ <= '5') spawnPick_ = (brush_ - '1' + 1) % 5;
            b = static_cast<char>('1' + spawnPick_);
        }
        pick(b);
    } else if (name == "B") blockButton_.button->onClick.front()();
    else if (name == "M") mirrorButton_.button->onClick.front()();
    else if (name == "Escape" || name == "PadB") back();
    else return false;
    return true;
}

namespace {
// What a typed title keeps: printable ASCII but '#' (which starts a comment in a stage file), at
// most 60 letters.
std::string withTyped(std::string title, const std::string& typed) {
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F && c != '#' && title.size() < 60) title += c;
    return title;
}
}  // namespace

void EditorController::typeText(const std::string& text) {
    if (!editingTitle_ || message_.shown()) return;
    StageDraftValues v = EditorSession::draft().values();
    v.title = withTyped(v.title, text);
    EditorSession::draft().setValues(v);
    changed();
}

// Where the platform has a text field of its own (the web page), the name is typed there: each
// change of the field's line is the whole title.
void EditorController::editTitle(bool on) {
    editingTitle_ = on;
    if (on)
        KeyInput::openLine(this, EditorSession::draft().values().title, [this](const std::string& line, bool done) {
            StageDraftValues v = EditorSession::draft().values();
            v.title = withTyped("", line);
            EditorSession::draft().setValues(v);
            if (done) editingTitle_ = false;
            changed();
        });
    else
        KeyInput::closeLine(this);
    refresh();
}

void EditorController::stepValue(int row, float delta) {
    StageDraftValues v = EditorSession::draft().values();
    const ValueSpec& spec = kValues[row];
    setValueOf(v, row, std::clamp(valueOf(v, row) + delta, spec.lo, spec.hi));
    EditorSession::draft().setValues(v);
    changed();
}

void EditorController::togglePick(int type) {
    StageDraftValues v = EditorSession::draft().values();
    v.pickTypes[type] = !v.pickTypes[type];
    EditorSession::draft().setValues(v);
    changed();
}

void EditorController::setTab(int tab) {
    tab_ = tab;
    tabs_[0]->SetActive(tab == 0);
    tabs_[1]->SetActive(tab == 1);
    refresh();
}

void EditorController::showProblem(int delta) {
    int n = static_cast<int>(problems_.size());
    if (n == 0) return;
    problemIndex_ = (problemIndex_ + delta + n) % n;
    refresh();
}

void EditorController::changed() {
    problems_ = EditorSession::draft().problems();
    if (problemIndex_ >= static_cast<int>(problems_.size())) problemIndex_ = 0;
    refresh();
}

void EditorController::refreshMap() {
    const StageDraft& d = EditorSession::draft();
    if (static_cast<int>(tiles_.size()) != d.width() * d.height()) {
        SceneManager::LoadScene(Scenes::Editor);  // a pasted map of another size
        return;
    }
    for (int r = 0; r < d.height(); ++r)
        for (int c = 0; c < d.width(); ++c) {
            Image* img = tiles_[static_cast<std::size_t>(r * d.width() + c)];
            char t = d.tileAt(c, r);
            img->sprite = t == '.' ? "" : spriteOf(t);
            img->color = t == '.' ? kGround : Color{1, 1, 1, 1};
        }
    const Brush markBrushes[7] = {'P', '1', '2', '3', '4', '5', 'H'};
    for (int i = 0; i < 7; ++i) {
        auto pos = d.markPos(markBrushes[i]);
        marks_[i]->SetActive(pos.has_value());
        if (pos) marks_[i]->transform().setLocalPosition({pos->col * tilePixels, -pos->row * tilePixels, 0});
    }
    auto base = d.markPos('H');
    wallArea_->SetActive(base.has_value());
    if (base) wallArea_->transform().setLocalPosition({(base->col - 2) * tilePixels, -(base->row - 1) * tilePixels, 0});
    std::vector<TilePos> marked;
    if (!problems_.empty()) marked = problems_[static_cast<std::size_t>(problemIndex_)].tiles;
    for (std::size_t i = 0; i < problemMarks_.size(); ++i) {
        bool on = i < marked.size();
        problemMarks_[i]->SetActive(on);
        if (on) problemMarks_[i]->transform().setLocalPosition({marked[i].col * tilePixels, -marked[i].row * tilePixels, 0});
    }
    cursor_->SetActive(cursorShown_);
    if (cursorShown_) {
        bool isMark = brush_ == 'P' || brush_ == 'H' || (brush_ >= '1' && brush_ <= '5');
        TilePos o = block_ && !isMark ? d.blockOrigin(cursorCol_, cursorRow_) : TilePos{cursorCol_, cursorRow_};
        int n = block_ && !isMark ? 2 : 1;
        cursor_->transform().setLocalPosition({o.col * tilePixels, -o.row * tilePixels, 0});
        cursor_->uiRect()->size = {n * tilePixels, n * tilePixels};
    }
}

void EditorController::refresh() {
    const StageDraft& d = EditorSession::draft();
    refreshMap();
    for (auto& [b, pb] : paletteButtons_) pb.button->gameObject()->GetComponent<Image>()->color = b == brush_ ? Palette::kGold : Palette::kFrame;
    for (int t = 0; t < 2; ++t) tabButtons_[t].setOn(tab_ == t);
    brushLabel_->text = "BRUSH: " + upper(brushName(brush_)) + (block_ ? " 2X2" : "") + (mirror_ ? " MIRRORED" : "");
    blockButton_.setOn(block_);
    mirrorButton_.setOn(mirror_);
    autoButton_.setOn(autoplay_);
    undoButton_.SetEnabled(d.canUndo());
    redoButton_.SetEnabled(d.canRedo());
    const StageDraftValues& v = d.values();
    std::string title = v.title.empty() && !editingTitle_ ? "(NO NAME)" : v.title;
    if (title.size() > 13) title = title.substr(title.size() - 13);
    titleButton_.label->text = title + (editingTitle_ ? "_" : "");
    titleButton_.setOn(editingTitle_);
    for (int row = 0; row < 8; ++row) valueRows_[row].value->text = number(valueOf(v, row));
    for (int t = 0; t < 4; ++t) {
        pickButtons_[t].setOn(v.pickTypes[t]);
        pickButtons_[t].label->text = v.pickTypes[t] ? "PICK" : "SKIP";
    }
    if (problems_.empty()) {
        problemTitle_->text = "NO PROBLEMS: READY";
        problemTitle_->color = {0.45f, 0.9f, 0.45f, 1};
        problemText_->text = "Test it, or save it.";
    } else {
        problemTitle_->text = "PROBLEM " + std::to_string(problemIndex_ + 1) + " OF " + std::to_string(problems_.size());
        problemTitle_->color = Palette::kGold;
        std::vector<std::string> lines = EditorLook::wrap(problems_[static_cast<std::size_t>(problemIndex_)].text, kProblemLineChars);
        if (lines.size() > static_cast<std::size_t>(kProblemLines)) {
            lines.resize(kProblemLines);
            lines.back() = lines.back().substr(0, kProblemLineChars - 3) + "...";
        }
        std::string joined;
        for (const std::string& l : lines) joined += (joined.empty() ? "" : "\n") + l;
        problemText_->text = joined;
    }
}

void EditorController::save() {
    bool ok = false;
    std::string line = EditorSession::save(ok);
    Debug::Log("Editor: " + line);
    message_.show(ok ? "SAVED" : "NOT SAVED", problems_.empty() || !ok ? line : line + ". It has problems, so it cannot be played yet.");
    std::string where = !EditorSession::externalFile().empty() ? EditorSession::externalFile() : EditorSession::libraryFile();
    if (ok && fileLabel_) fileLabel_->text = where.size() > 30 ? "..." + where.substr(where.size() - 27) : where;
}

void EditorController::testPlay() {
    std::string why;
    if (!EditorSession::beginTestPlay(autoplay_, why)) {
        message_.show("CANNOT TEST YET", why);
        return;
    }
    Debug::Log("Editor: test play");
    SceneManager::LoadScene(Scenes::TestPlay);
}

void EditorController::copyText() {
    Clipboard::set(EditorSession::draft().toText());
    message_.show("COPIED", "The stage's text is on the clipboard. Paste it into a message or another editor.");
}

void EditorController::pasteText() {
    Clipboard::request(this, [this](const std::string& text, const std::string& why) { pasteArrived(text, why); });
}

void EditorController::pasteArrived(const std::string& text, const std::string& why) {
    if (!why.empty()) {
        Debug::Log("Editor: nothing pasted: " + why);
        message_.show("NOT PASTED", why);
        return;
    }
    std::string error;
    auto pasted = StageDraft::fromText(text, "pasted text", error);
    if (!pasted) {
        Debug::Log("Editor: " + error);
        message_.show("NOT PASTED", error);
        return;
    }
    EditorSession::draft().replaceWith(*pasted);
    problemIndex_ = 0;
    changed();
}

void EditorController::back() {
    editTitle(false);
    SceneManager::LoadScene(Scenes::MyStages);
}
