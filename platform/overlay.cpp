/*
 * Gathers one picture's lines by handing a fresh Overlay to each OverlayDrawer component on
 * objects active in the hierarchy.
 */
#include "platform/overlay.h"

#include "platform/engine.h"

bool Overlay::enabled = false;

Overlay Overlay::collect(Vec3 cameraPosition) {
    Overlay o;
    o.camera_ = cameraPosition;
    Engine::get().forEachObject([&o](GameObject* obj) {
        if (!obj->activeInHierarchy()) return;
        for (auto& c : obj->components())
            if (auto* d = c->as<OverlayDrawer>()) d->OnDrawOverlay(o);
    });
    return o;
}
