#include "platform/component.h"

#include "platform/game_object.h"

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    switched();
    // The physics layer re-reads what changed by the transform chain's version.
    if (owner_) owner_->transform().Touch();
}
