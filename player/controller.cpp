/*
 * Passes the battle screen's button events on to the tank, the stage control and the buttons'
 * animators. Fire is a flag on the tank that holds from press to release, while OnPause is a
 * toggle, so the same call pauses and resumes. The tank and stage control are looked up at Start,
 * and each use is guarded, so a scene without them can still work its menu.
 */
#include "player/controller.h"

#include "flow/progress_keys.h"
#include "flow/stage_control.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "player/pause_settings.h"
#include "player/player.h"

Controller* Controller::instance = nullptr;

namespace {
void setFlag(GameObject* control, const char* flag, bool on) {
    if (!control) return;
    if (auto* a = control->GetComponent<Animator>()) a->SetBool(flag, on);
}
}  // namespace

void Controller::Awake() { instance = this; }

void Controller::Start() {
    player = FindObjectOfType<Player>();
    gameManager = FindObjectOfType<StageControl>();
}

// A controller that goes leaves no dangling instance behind for the next scene's joystick.
void Controller::OnDestroy() {
    // Another controller may have set itself as the instance since; only its own entry is cleared.
    if (instance == this) instance = nullptr;
}

void Controller::OnFire() {
    Debug::Log("On Fire funtion!");
    if (player) player->isFire = true;
    setFlag(fireButton, "isPress", true);
}

void Controller::OnFireRelease() {
    if (player) player->isFire = false;
    setFlag(fireButton, "isPress", false);
}

void Controller::OnPause() {
    isGamePause = !isGamePause;
    Debug::Log(std::string("OnPause!") + (isGamePause ? "True" : "False"));
    // More than a look: the device bindings read this flag to tell whether a look-away should
    // still press pause.
    setFlag(pauseButton, "isPause", isGamePause);
    if (isGamePause) {
        if (gameManager) gameManager->PauseGame();
        if (keysText && pauseSettings.controlsText) keysText->text = pauseSettings.controlsText();
        if (btnMenu) {
            btnMenu->SetActive(true);
            // Keys and gamepads work the menu until the game runs again.
            Engine::get().ui().pushFocusScope(btnMenu, resumeButton);
        }
    } else {
        // The settings panel lies over the pause menu, so it is closed before the menu under it is
        // hidden.
        if (pauseSettings.close) pauseSettings.close();
        if (gameManager) gameManager->UnPauseGame();
        if (btnMenu) {
            Engine::get().ui().popFocusScope(btnMenu);
            btnMenu->SetActive(false);
        }
    }
}

void Controller::OpenSettings() {
    if (isGamePause && pauseSettings.open) pauseSettings.open(FindByName("SettingsButton"));
}

void Controller::Home() {
    if (pauseSettings.close) pauseSettings.close();
    if (btnMenu) Engine::get().ui().popFocusScope(btnMenu);
    SceneManager::LoadScene(homeScene);
    isGamePause = false;
    // Leaving from the pause menu undoes the pause too, as OnPause will not be called to do it.
    if (gameManager) gameManager->UnPauseGame();
}
