// The editor's commands: save, test play, copy and paste through the clipboard, and back.
#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "flow/progress_keys.h"
#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/utf8.h"

void EditorController::save() {
    bool ok = false;
    std::string line = EditorSession::save(ok);
    Debug::Log("Editor: " + line);
    message_.show(ok ? "SAVED" : "NOT SAVED", problems_.empty() || !ok ? line : line + ". It has problems, so it cannot be played yet.");
    std::string where = !EditorSession::externalFile().empty() ? EditorSession::externalFile() : EditorSession::libraryFile();
    if (ok && fileLabel_) fileLabel_->text = Utf8::fitted(where, 30, "...", true);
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
