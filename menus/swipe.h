// The level picker's swipe gesture: a touch that lasts longer than 0.2 s and ends within 30
// degrees of the horizontal turns the page, to the next one for a swipe to the left.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class Swipe : public Script {
public:
    void Update() override;

private:
    Vec2 firstPressPos{};
    Vec2 secondPressPos{};
    Vec2 currentSwipe{};
    double touchtime = 0;  // game time at which the touch began
    int finger_ = 0;       // the touch whose beginning was seen
    bool tracking_ = false;
};
