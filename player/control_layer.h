// The battle screen's control layer: a rectangle that covers its canvas whatever the screen's
// shape, so that the controls anchored to its corners sit in the screen's corners.
#pragma once
#include "platform/scene.h"

class ControlLayer : public Script {
public:
    void Awake() override { fit(); }
    void Update() override { fit(); }
    void fit();
};
