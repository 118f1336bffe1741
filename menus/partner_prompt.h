// The main menu's "2 PLAYERS": a panel that asks who plays the second tank, a person beside the
// first or the computer, and goes on to the level picker in that mode. Its back (Escape, the
// gamepad's B) closes it and keeps the mode as it was.
#pragma once
#include "platform/scene.h"

class PartnerPrompt : public Script {
public:
    GameObject* panel = nullptr;
    GameObject* personButton = nullptr;  // where the focus lands when the panel opens
    GameObject* backButton = nullptr;
    GameObject* openButton = nullptr;    // the menu's "2 PLAYERS", which the focus comes back to

    void Start() override;

    void Ask();
    void PickPerson();
    void PickCpu();
    void Back();
    bool asking() const;
};
