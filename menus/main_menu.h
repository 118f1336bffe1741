// The main menu's controller: brings the saved stage numbers into line when the menu starts, sets
// the frame-rate target, and handles the menu's buttons.
#pragma once
#include <string>

#include "platform/scene.h"

class MainMenu : public Script {
public:
    int levelPicked = 0;  // the stage number worked out at start

    void Start() override;

    void OnPlay();       // to the level picker
    void OnShop();       // only a log line
    void BtnMoreGame();  // the publisher's other apps in the store
    void BtnRank();      // does nothing

    // The store's search page of the publisher's apps (its host is a build setting).
    static std::string moreGamesAddress();
};
