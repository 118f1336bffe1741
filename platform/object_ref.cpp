/*
 * Checks the id first, so a dead object's pointer is never followed.
 */
#include "platform/object_ref.h"

#include "platform/engine.h"

GameObject* ObjectRef::get() const {
    if (!obj_ || !Engine::get().alive(id_) || obj_->isDestroyed()) return nullptr;
    return obj_;
}
