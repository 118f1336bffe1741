// Stretches a background picture over the main camera's whole view, whatever the screen's shape:
// the object's scale becomes the view's size divided by the sprite's world size (the picture's
// aspect ratio is not kept). Fitted when the object starts, and again when the screen changes size.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class BGScaler : public Script {
public:
    void Start() override;
    void Update() override;

private:
    void fit(bool fromStart);
    Vec2 fittedFor_{};
};
