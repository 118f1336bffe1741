// The battle screen's control layer: fire, pause and the pause menu's home button. Its object is
// also the screen layer under which points popups are hung.
#pragma once
#include <string>

#include "flow/progress_keys.h"
#include "platform/scene.h"

class Player;
class StageControl;
class Text;

class Controller : public Script {
public:
    static Controller* instance;

    Player* player = nullptr;
    GameObject* btnMenu = nullptr;
    GameObject* fireButton = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* resumeButton = nullptr;  // the pause menu's back: Escape and gamepad B press it
    Text* keysText = nullptr;            // the pause menu's line of the controls in use
    bool isGamePause = false;
    // Where the pause menu's home goes: the main menu, or back to the stage editor or the player's
    // own stages after their plays.
    std::string homeScene = Scenes::Menu;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnFire();
    void OnFireRelease();
    void OnPause();
    void Home();
    // The settings panel over the pause menu.
    void OpenSettings();
    // On-screen direction buttons a scene may bind; they change nothing the game reads.
    void UpBegin() {}
    void DownBegin() {}
    void LeftBefgin() {}
    void RightBegin() {}
    void OnControlButtonRelease() {}

private:
    StageControl* gameManager = nullptr;
};
