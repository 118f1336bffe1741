#include "platform/sprite.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

Vec2 SpriteRenderer::boundsCenter() const {
    Vec3 p = gameObject()->transform().position();
    return {p.x, p.y};
}

Vec2 SpriteRenderer::boundsSize() const {
    Mat3 m = gameObject()->transform().worldLinear();
    return {std::fabs(m.m[0][0]) * size.x + std::fabs(m.m[0][1]) * size.y, std::fabs(m.m[1][0]) * size.x + std::fabs(m.m[1][1]) * size.y};
}

Camera* Camera::main() {
    for (GameObject* o : Engine::get().objects())
        if (o->activeInHierarchy())
            if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

float Camera::pixelsPerUnit() const {
    float h = Engine::get().ui().screenSize.y;
    if (pixelGrid.set()) return PixelScale::pixelsPerUnit(h, orthographicSize, pixelGrid);
    return orthographicSize > 0 ? h / (2 * orthographicSize) : 1;
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec3 c = gameObject()->transform().position();
    Vec2 scr = Engine::get().ui().screenSize;
    float ppu = pixelsPerUnit();
    return {scr.x / 2 + (w.x - c.x) * ppu, scr.y / 2 + (w.y - c.y) * ppu};
}
