// The editor's keys (a keyboard or a gamepad): the cursor and painting at it, the palette, the
// toggles, undo and redo, and the typed title.
#include <algorithm>

#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "platform/key_input.h"
#include "platform/utf8.h"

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
    revealCursor();  // a zoomed map pans along with the cursor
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
            v.title.resize(Utf8::previous(v.title, v.title.size()));  // the whole last letter, whatever its bytes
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
    else if (name == "=" || name == "+" || name == "Keypad +" || name == "PadRT") zoomByKey(1);
    else if (name == "-" || name == "Keypad -" || name == "PadLT") zoomByKey(-1);
    else if (name == "0" || name == "Keypad 0") zoomByKey(0);
    else if (name == "PadX") d.undo(), changed();
    else if (name == "PadY") d.redo(), changed();
    else if (name == "[" || name == "]" || name == "PadLB" || name == "PadRB") {
        int i = static_cast<int>(std::find(kPalette.begin(), kPalette.end(), brush_) - kPalette.begin());
        int n = static_cast<int>(kPalette.size());
        pick(kPalette[static_cast<std::size_t>((i + (name == "[" || name == "PadLB" ? n - 1 : 1)) % n)]);
    } else if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
        const Brush byKey[9] = {'.', 'B', 'R', 'F', 'W', 'P', '1', 'H', 'Q'};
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
// What a typed title keeps: every character as typed (UTF-8) but control characters and '#'
// (which starts a comment in a stage file), at most 60 characters.
std::string withTyped(std::string title, const std::string& typed) {
    std::size_t count = Utf8::length(title);
    for (std::size_t at = 0; at < typed.size() && count < 60;) {
        std::size_t from = at;
        char32_t c = Utf8::next(typed, at);
        if (c < 0x20 || c == '#' || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c == 0xFFFD && at - from == 1)) continue;
        title.append(typed, from, at - from);
        ++count;
    }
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
