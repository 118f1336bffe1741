// Spins a UI element about the screen's normal: 10 x `speed` degrees clockwise every frame (per
// frame, not per second).
#pragma once
#include "platform/scene.h"

class UIRect;

class Rotation : public Script {
public:
    UIRect* selfAnchor = nullptr;  // the object's own rectangle, taken at start
    float targetRotation = 0;
    float speed = 0;

    void Start() override;
    void Update() override;
};
