#include "menus/quit_prompt.h"

#include "platform/app_exit.h"
#include "platform/engine.h"
#include "platform/key_input.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"

void QuitPrompt::Start() {
    if (panel) panel->SetActive(false);
    if (!AppExit::available()) {
        if (quitButton) quitButton->SetActive(false);
        return;
    }
    // Back on the main menu: a panel over it (the settings, this question) takes it first.
    KeyInput::setHandlers(this, [this](const KeyInput::KeyPress& k) {
        if (k.name != "Escape" && k.name != "PadB") return false;
        if (!Engine::get().ui().back()) Ask();
        return true;
    }, nullptr);
}

void QuitPrompt::OnDestroy() { KeyInput::clearHandlers(this); }

bool QuitPrompt::asking() const { return panel && panel->activeInHierarchy(); }

void QuitPrompt::Ask() {
    if (!AppExit::available() || !panel || asking()) return;
    panel->SetActive(true);
    // The first key on the question, whatever it is (Tab, an arrow, Enter), lands on NO and only
    // shows it there: a key pressed without a look never quits.
    if (noButton)
        if (auto* b = noButton->GetComponent<Button>()) b->focusFirst = true;
    Engine::get().ui().pushFocusScope(panel, noButton);
    Engine::get().ui().setSelected(nullptr);
}

void QuitPrompt::Yes() {
    PlayerPrefs::Save();  // nothing of the progress waits for a later write
    Debug::Log("Quit");
    AppExit::request();
}

void QuitPrompt::No() {
    if (!asking()) return;
    Engine::get().ui().popFocusScope(panel);
    panel->SetActive(false);
    if (quitButton) Engine::get().ui().setSelected(quitButton);
}
