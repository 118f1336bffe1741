// Leaving the game from the main menu on the desktop: Escape (or the gamepad's B) and the quit
// button ask first; yes writes the progress to the disk, then ends the program. Where the platform
// cannot end a program (a browser page, a phone) there is neither the button nor the question.
#pragma once
#include "platform/scene.h"

class QuitPrompt : public Script {
public:
    GameObject* panel = nullptr;      // the question, hidden until asked
    GameObject* yesButton = nullptr;
    GameObject* noButton = nullptr;   // also the panel's back: Escape answers no
    GameObject* quitButton = nullptr; // the menu's quit entry, which the focus comes back to

    void Start() override;
    void OnDestroy() override;

    void Ask();
    void Yes();
    void No();
    bool asking() const;
};
