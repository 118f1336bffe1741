// The stage button's look: the "islock" flag of its animation controller chooses the locked
// picture and dims the number. The flag is only a look; the button stays pressable.
#pragma once
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

class LevelButtonLook : public Script {
public:
    std::string openSprite = "btn_level";
    std::string lockedSprite = "btn_level_locked";
    // Open: a large dark number in the middle; locked: a small one under the padlock.
    Color openNumber{0.32f, 0.16f, 0.02f, 1};
    Color lockedNumber{0.2f, 0.2f, 0.25f, 1};
    float openSize = 28, lockedSize = 18;
    Vec2 openPlace{0, 0}, lockedPlace{0, -47};

    void Start() override { apply(); }
    void Update() override { apply(); }

private:
    void apply();
};
