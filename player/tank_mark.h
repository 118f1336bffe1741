// A small upright picture that rides above a tank (the second player's "2"): it follows the tank's
// position but not its turns, and shows while the tank is drawn.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class TankMark : public Script {
public:
    GameObject* tank = nullptr;
    Vec2 offset{0, 0.3f};

    void Update() override;
};
