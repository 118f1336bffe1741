// The editor's commands: save, test play, copy and paste through the clipboard, and back.
#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "flow/progress_keys.h"
#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/utf8.h"

// EditorSession::save gives one line of text for both outcomes, and `ok` tells which it is.
// Problems in the stage do not stop a save; they only lengthen the notice.
void EditorController::save() {
    bool ok = false;
    std::string line = EditorSession::save(ok);
    Debug::Log("Editor: " + line);
    if (!ok) {
        message_.show("NOT SAVED", line);  // stays until read: nothing was written
        return;
    }
    notice_->show(problems_.empty() ? line + "." : line + ". It has problems, so it cannot be played yet.");
    // The path is read again after the save, because a stage that had none is labelled NEW STAGE
    // until then.
    std::string where = !EditorSession::externalFile().empty() ? EditorSession::externalFile() : EditorSession::libraryFile();
    if (fileLabel_) fileLabel_->text = Utf8::fitted(where, kFileLabelChars, "...", true);
}

void EditorController::testPlay() {
    std::string why;
    // A refusal leaves the editor open and shows the reason from `why`; the scene changes only
    // once the session has accepted the test.
    if (!EditorSession::beginTestPlay(autoplay_, why)) {
        message_.show("CANNOT TEST YET", why);
        return;
    }
    Debug::Log("Editor: test play");
    SceneManager::LoadScene(Scenes::TestPlay);
}

void EditorController::copyText() {
    Clipboard::set(EditorSession::draft().toText());
    notify("Copied: the stage's text is on the clipboard.");
}

void EditorController::pasteText() {
    // The answer comes through a callback that holds `this`, so the request is made in this
    // object's name and OnDestroy cancels it under the same name.
    Clipboard::request(this, [this](const std::string& text, const std::string& why) { pasteArrived(text, why); });
}

// An empty `why` means the text arrived. It is parsed into a draft of its own first, so text that
// fails to parse leaves the current map untouched.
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
    // The index belonged to the old map's problems, so it goes back to the first before changed()
    // runs.
    problemIndex_ = 0;
    changed();
    notify("Pasted. UNDO takes it back.");
}

void EditorController::back() {
    editTitle(false);
    SceneManager::LoadScene(Scenes::MyStages);
}
