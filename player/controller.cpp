#include "player/controller.h"

#include "flow/progress_keys.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "player/player.h"
#include "flow/stage_control.h"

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
    setFlag(pauseButton, "isPause", isGamePause);
    if (isGamePause) {
        if (gameManager) gameManager->PauseGame();
        if (btnMenu) btnMenu->SetActive(true);
    } else {
        if (gameManager) gameManager->UnPauseGame();
        if (btnMenu) btnMenu->SetActive(false);
    }
}

void Controller::Home() {
    SceneManager::LoadScene(homeScene);
    isGamePause = false;
    if (gameManager) gameManager->UnPauseGame();
}
