/*
 * Tells narrow screens apart and reruns a layout callback when the screen size changes.
 */
#include "vocabulary/screen_shape.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace ScreenShape {
bool narrow(Vec2 screen) { return screen.y > 0 && screen.x / screen.y < kPhoneAspect - 1e-4f; }
}  // namespace ScreenShape

void ScreenShapeLayout::Start() { Update(); }

void ScreenShapeLayout::Update() {
    Vec2 screen = Engine::get().ui().screenSize;
    // While place is empty, placedFor_ stays unset, so a callback assigned later still runs.
    if (screen == placedFor_ || !place) return;
    placedFor_ = screen;
    place(screen);
}
