// The shape of the screen a scene lays out for. The screens are made for a landscape phone (16:9
// and wider); a narrower one (4:3 … 16:10, a tablet held sideways, an old monitor) gets layouts of
// its own where the phone's would not fit. A layout follows the screen when its size changes.
#pragma once
#include <functional>

#include "platform/math.h"
#include "platform/scene.h"

namespace ScreenShape {
constexpr float kPhoneAspect = 16.0f / 9.0f;  // from here up, the phone's layout

// Whether a screen of this size in pixels is narrower than a phone's.
bool narrow(Vec2 screenPixels);
}  // namespace ScreenShape

// Places its object for the screen's shape: `place` runs with the screen's size in pixels when the
// object starts and again whenever that size changes (a window resized, full screen).
class ScreenShapeLayout : public Script {
public:
    std::function<void(Vec2 screenPixels)> place;

    void Start() override;
    void Update() override;

private:
    Vec2 placedFor_{-1, -1};
};
