/*
 * Builds sprite objects, measures their world bounds and maps world points to screen pixels.
 * Bounds and conversions read the object's transform on each call, so they follow it without any
 * update step.
 */
#include "platform/sprite.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/scene_objects.h"
#include "platform/ui.h"

SpriteRenderer* CreateSpriteObject(const std::string& objectName, const std::string& sprite, Vec2 at, Vec2 size, int order,
                                   Vec3 euler) {
    GameObject* o = CreateObject(objectName);
    o->transform().setPosition({at.x, at.y, 0});
    o->transform().setLocalEulerAngles(euler);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->order = order;
    return r;
}

Vec2 SpriteRenderer::boundsCenter() const {
    Vec3 p = gameObject()->transform().position();
    return {p.x, p.y};
}

Vec2 SpriteRenderer::boundsSize() const {
    Mat3 m = gameObject()->transform().worldLinear();
    // Absolute values give the axis-aligned box around the turned picture: a 2 by 1 sprite turned
    // 90 degrees measures 1 by 2.
    return {std::fabs(m.m[0][0]) * size.x + std::fabs(m.m[0][1]) * size.y, std::fabs(m.m[1][0]) * size.x + std::fabs(m.m[1][1]) * size.y};
}

Camera* Camera::main() {
    // The first active object, in creation order, whose first camera is switched on: a walk over
    // the cameras alone, not over every object of the scene (a battle's map has thousands).
    Camera* found = nullptr;
    forEachActiveComponentOf(
        ComponentClass::number<Camera>(), isOfClass<Camera>,
        [](Component& c, void* out) {
            Camera* camera = c.as<Camera>();
            // Returning true walks on. A second camera on the same object is passed over, even
            // when the first is off.
            if (camera != c.gameObject()->GetComponent<Camera>() || !camera->enabled()) return true;
            *static_cast<Camera**>(out) = camera;
            return false;
        },
        &found);
    return found;
}

float Camera::pixelsPerUnit() const {
    float h = Engine::get().ui().screenSize.y;
    if (pixelGrid.set()) return PixelScale::pixelsPerUnit(h, orthographicSize, pixelGrid);
    // A screen 720 high with orthographicSize 5 gives 72; a size of zero or less gives 1, avoiding
    // the division.
    return orthographicSize > 0 ? h / (2 * orthographicSize) : 1;
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec3 c = gameObject()->transform().position();
    Vec2 scr = Engine::get().ui().screenSize;
    float ppu = pixelsPerUnit();
    // The camera's position lands mid-screen; its rotation and both depths play no part.
    return {scr.x / 2 + (w.x - c.x) * ppu, scr.y / 2 + (w.y - c.y) * ppu};
}
