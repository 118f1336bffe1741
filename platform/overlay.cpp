#include "platform/overlay.h"

#include "platform/engine.h"

bool Overlay::enabled = false;

Overlay Overlay::collect(Vec3 cameraPosition) {
    Overlay o;
    o.camera_ = cameraPosition;
    for (GameObject* obj : Engine::get().objects()) {
        if (!obj->activeInHierarchy()) continue;
        for (auto& c : obj->components())
            if (auto* d = c->as<OverlayDrawer>()) d->OnDrawOverlay(o);
    }
    return o;
}
