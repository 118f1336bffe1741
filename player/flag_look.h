// Shows one of two pictures on a UI image by a flag parameter of the object's animation
// controller ("isPress" of the fire button, "isPause" of the pause button). The engine's animator
// draws sprite renderers only, so screen controls take their look from this.
#pragma once
#include <string>

#include "platform/scene.h"

class Animator;
class Image;

class FlagLook : public Script {
public:
    std::string flag;
    std::string spriteOff;
    std::string spriteOn;

    void Start() override { Update(); }
    void Update() override;

private:
    // The object's own parts, kept once found: an object keeps its components while it lives.
    Animator* animator_ = nullptr;
    Image* image_ = nullptr;
};
