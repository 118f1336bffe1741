/*
 * Copies the parent's size onto this rectangle at Awake and on every Update, so it follows a
 * canvas that changes size; without a parent rectangle it changes nothing.
 */
#include "player/control_layer.h"

#include "vocabulary/collision_layers.h"
#include "platform/ui.h"

void ControlLayer::fit() {
    UIRect* r = gameObject()->uiRect();
    Transform* parent = transform().parent();
    if (!r || !parent || !parent->gameObject()->uiRect()) return;
    r->anchor = {0, 0};
    r->pivot = {0, 0};
    r->size = parent->gameObject()->uiRect()->size;
    if (!(transform().localPosition() == Vec3{0, 0, 0})) transform().setLocalPosition({0, 0, 0});
}
