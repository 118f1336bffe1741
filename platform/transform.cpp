#include "platform/transform.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui.h"

void Transform::SetParent(Transform* parent, bool worldStays) {
    if (parent == parent_) return;
    Vec3 wp = position();
    Mat3 wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    changed();
    linearStamp_ = stamp_;
    if (worldStays) {
        setPosition(wp);
        setRotation(wr);
    }
}

// A UI object under a UI parent stands at the parent's anchor point plus its local position in the
// parent's scale; a UI object with no UI parent is placed in screen pixels directly.
Vec3 Transform::positionUnderParent() const {
    const UIRect* ui = owner_->uiRect();
    if (ui && parent_->owner_->uiRect()) {
        const UIRect* pr = parent_->owner_->uiRect();
        Vec2 base = pr->anchorPoint(ui->anchor);
        Vec2 s = pr->worldScale();
        return {base.x + localPos_.x * s.x, base.y + localPos_.y * s.y, localPos_.z};
    }
    if (ui) return localPos_;
    if (keptWorld()) return worldPosition_;
    return parent_->TransformPoint(localPos_);
}

bool Transform::keptWorld() const {
    std::uint64_t newest = 0, newestLinear = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->owner_->uiRect()) return false;
        newest = std::max(newest, t->stamp_);
        newestLinear = std::max(newestLinear, t->linearStamp_);
    }
    if (newest == worldStamp_) return true;
    // Worked out as the uncached reads below do, so that the floats are the same. The parent's
    // chain holds no UI object either, so its kept placement is brought up to date once and read.
    // The linear part is the same product as long as no turn, scale or parent changed up the chain.
    const bool linearKept = newestLinear == worldLinearStamp_;
    if (parent_) {
        parent_->keptWorld();
        if (!linearKept) worldLinear_ = parent_->worldLinear_ * localLinear_;
        worldPosition_ = parent_->worldPosition_ + parent_->worldLinear_ * localPos_;
    } else {
        if (!linearKept) worldLinear_ = localLinear_;
        worldPosition_ = localPos_;
    }
    worldStamp_ = newest;
    worldLinearStamp_ = newestLinear;
    return true;
}

void Transform::setPosition(Vec3 p) {
    const UIRect* ui = owner_->uiRect();
    if (ui && parent_ && parent_->owner_->uiRect()) {
        const UIRect* pr = parent_->owner_->uiRect();
        Vec2 base = pr->anchorPoint(ui->anchor);
        Vec2 s = pr->worldScale();
        // An axis the parent scales to 0 cannot be inverted, so its local position becomes 0.
        localPos_ = {s.x != 0 ? (p.x - base.x) / s.x : 0, s.y != 0 ? (p.y - base.y) / s.y : 0, p.z};
        changed();
        return;
    }
    changed();
    if (!parent_ || ui) { localPos_ = p; return; }
    Vec3 pp = parent_->position();
    localPos_ = parent_->worldLinear().inverse() * (p - pp);
}

std::uint64_t Transform::chainVersionUnderParent() const {
    std::uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v += t->version_;
    return v;
}

Mat3 Transform::rotation() const {
    if (!parent_) return localRot_;
    return parent_->rotation() * localRot_;
}

void Transform::setRotation(const Mat3& worldRot) {
    if (!parent_) { setLocalRotation(worldRot); return; }
    // The transpose serves as the inverse because rotation() leaves scale out.
    setLocalRotation(parent_->rotation().transposed() * worldRot);
}

Mat3 Transform::worldLinearUnderParent() const {
    if (keptWorld()) return worldLinear_;
    return parent_->worldLinear() * localLinear_;
}

Vec3 Transform::pointUnderParent(Vec3 local) const {
    // A kept placement is brought up to date once for both of its parts.
    if (keptWorld()) return worldPosition_ + worldLinear_ * local;
    return position() + worldLinear() * local;
}
