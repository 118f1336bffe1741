/*
 * Fits a background sprite to the camera's view at start, then compares the screen size every
 * frame and fits again only when it differs.
 */
#include "menus/bg_scaler.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/ui.h"

void BGScaler::Start() { fit(true); }

void BGScaler::Update() {
    if (!(Engine::get().ui().screenSize == fittedFor_)) fit(false);
}

void BGScaler::fit(bool fromStart) {
    Vec2 screen = Engine::get().ui().screenSize;
    // Noted before the checks below, so a fit that gives up is not tried again until the size
    // changes.
    fittedFor_ = screen;
    auto* sprite = gameObject()->GetComponent<SpriteRenderer>();
    Camera* cam = Camera::main();
    if (!sprite || !cam) {
        if (fromStart) Debug::Log("BGScaler on \"" + gameObject()->name + "\": needs a sprite renderer and a main camera");
        return;
    }
    Vec2 b = sprite->boundsSize();
    if (b.x <= 0 || b.y <= 0 || screen.y <= 0) return;
    // An orthographic size of 5 on a 1600 by 800 screen gives a view 10 high and 20 wide.
    float vh = 2 * cam->orthographicSize;
    float vw = vh * screen.x / screen.y;
    Vec3 s = transform().localScale();
    if (fromStart) {
        transform().setLocalScale({vw / b.x, vh / b.y, s.z});
    } else {
        // The bounds already hold the scale of the last fit: scale them from there.
        transform().setLocalScale({s.x * vw / b.x, s.y * vh / b.y, s.z});
    }
}
