/*
 * Opens the panel as a focus scope of its own over the menu. Picking a partner sets the mode
 * before the level picker loads; backing out pops the scope and hands the focus back.
 */
#include "menus/partner_prompt.h"

#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

void PartnerPrompt::Start() {
    if (panel) panel->SetActive(false);
}

bool PartnerPrompt::asking() const { return panel && panel->activeInHierarchy(); }

void PartnerPrompt::Ask() {
    // A second call while the panel shows would push a second scope, and Back pops only one.
    if (!panel || asking()) return;
    panel->SetActive(true);
    Engine::get().ui().pushFocusScope(panel, backButton);
    if (personButton) Engine::get().ui().setSelected(personButton);
}

namespace {
void startTwoPlayers(PlayMode::Partner partner) {
    PlayMode::setTwoPlayers(partner);
    Debug::Log(std::string("Play mode: ") + PlayMode::caption());
    SceneManager::LoadScene(Scenes::LevelPick);
}
}  // namespace

void PartnerPrompt::PickPerson() { startTwoPlayers(PlayMode::Partner::Person); }
void PartnerPrompt::PickCpu() { startTwoPlayers(PlayMode::Partner::Cpu); }

void PartnerPrompt::Back() {
    // Without an open panel there is no scope of ours to pop.
    if (!asking()) return;
    Engine::get().ui().popFocusScope(panel);
    panel->SetActive(false);
    if (openButton) Engine::get().ui().setSelected(openButton);
}
