// An explosion or other effect that removes itself once its animation has run far enough.
#pragma once
#include "platform/scene.h"

class Animator;

class exploreEffect : public Script {
public:
    float timeLive = 1.0f;  // normalized time of the animation at which the effect goes
    void Start() override;
    void Update() override;

private:
    Animator* anim = nullptr;
};
