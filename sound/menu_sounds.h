// The menus' sounds: a short click for every button pressed, and the main menu's own quiet tune,
// which plays when the menu starts and fades when the menu ends. Both go through the sound device,
// so the sound setting and the volume apply to them as to the battle's cues.
#pragma once
#include "platform/audio.h"
#include "platform/scene.h"

class MenuSounds : public Script {
public:
    bool tune = false;        // the main menu's tune
    bool panelsOnly = false;  // a battle: only the buttons of a panel over it (the pause menu) click

    void Start() override;
    void OnDestroy() override;

private:
    AudioClipRef click_, tune_;
};

// A scene's object with these sounds.
MenuSounds* addMenuSounds(bool tune = false, bool panelsOnly = false);
