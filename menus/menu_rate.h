// The rating prompt of the main menu: counts the menu's starts in "countRun" and shows its panel
// at every positive multiple of `rateCount` until the player chooses to rate.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"

class Button;

class MenuRate : public Script {
public:
    GameObject* panelRate = nullptr;  // the panel with the rate and later buttons
    // The menu's own buttons: out of reach of keys and the gamepad while the panel asks.
    std::vector<Button*> behindPanel;
    GameObject* focusWhenShown = nullptr;  // the control that takes the focus when the panel shows
    int rateCount = 5;
    int countRun = 0;  // the start count as read from the store

    void Start() override;

    void Rate();   // never ask again, open the game's store page
    void Later();  // ask again `rateCount` starts on

    // The game's page in the store, by its package identifier.
    static std::string rateAddress();

private:
    void showPanel(bool on);
};
