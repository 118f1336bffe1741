// Position, rotation and scale, local to the parent. Rotations are kept as matrices so that
// world rotations can be handed on (a shell takes the fire point's world rotation).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"

class GameObject;
class Transform;

// Tells the physics layer that a transform it watches changed (defined there).
void watchedTransformChanged(Transform& t);

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner), localLinear_(localRot_ * Mat3::scale(localScale_)) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parent; with worldStays the world placement is kept.
    void SetParent(Transform* parent, bool worldStays = true);

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) { localPos_ = p; changed(); }
    // World placement. An object without a parent stands where its local values put it: only one
    // with a parent reads up its chain.
    Vec3 position() const { return parent_ ? positionUnderParent() : localPos_; }  // world
    void setPosition(Vec3 p);

    // Local rotation as angles in degrees about x, y and z, applied z first, then x, then y.
    void setLocalEulerAngles(Vec3 deg) { localRot_ = Mat3::fromEuler(deg.x, deg.y, deg.z); localEuler_ = deg; linearChanged(); }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalRotation(const Mat3& r) { localRot_ = r; localEuler_ = {}; linearChanged(); }
    Mat3 rotation() const;  // world rotation
    void setRotation(const Mat3& worldRot);

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; linearChanged(); }
    // World linear part: rotation times scale of every ancestor and of this object.
    Mat3 worldLinear() const { return parent_ ? worldLinearUnderParent() : localLinear_; }
    // Map a local point of this object into the world.
    Vec3 TransformPoint(Vec3 local) const { return parent_ ? pointUnderParent(local) : localPos_ + localLinear_ * local; }
    // Grows with every change of this transform or of an ancestor (and of activity and parents), so
    // that the physics layer re-reads only what moved.
    std::uint64_t chainVersion() const { return parent_ ? chainVersionUnderParent() : version_; }
    void Touch() { changed(); }
    // Set by the physics layer on the transforms its still colliders hang on and on their
    // ancestors: a change of one is told to it, so that it never polls the walls.
    void watchForPhysics() { watched_ = true; }
    bool watchedForPhysics() const { return watched_; }

private:
    friend class Engine;  // a scene's end unlinks the trees it ends
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{};
    Mat3 localRot_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 1;
    bool watched_ = false;
    // The world placement, kept with the newest stamp of the chain when it was worked out. Every
    // change of a transform (a move, a turn, a new parent) gives it a stamp newer than any before,
    // so a chain whose newest stamp is no longer the kept one has moved. Chains with a UI object
    // are never kept: their placement follows the layout of the UI rectangles.
    // A turn, a scale or a new parent also stamps the linear part: a chain that only moved keeps
    // its kept linear part (a tank driving straight) and works out its position alone.
    static inline std::uint64_t lastStamp_ = 0;
    std::uint64_t stamp_ = ++lastStamp_;
    std::uint64_t linearStamp_ = stamp_;
    mutable std::uint64_t worldStamp_ = 0;
    mutable std::uint64_t worldLinearStamp_ = 0;
    mutable Mat3 worldLinear_;
    mutable Vec3 worldPosition_;
    // Brings the kept placement up to date; false for a chain with a UI object.
    bool keptWorld() const;
    Vec3 positionUnderParent() const;
    Mat3 worldLinearUnderParent() const;
    Vec3 pointUnderParent(Vec3 local) const;
    std::uint64_t chainVersionUnderParent() const;
    // Rotation times scale, worked out whenever either is set (they change far less often than
    // the placement is read).
    Mat3 localLinear_;
    void changed() {
        ++version_;
        stamp_ = ++lastStamp_;
        if (watched_) watchedTransformChanged(*this);
    }
    void linearChanged() {
        localLinear_ = localRot_ * Mat3::scale(localScale_);
        changed();
        linearStamp_ = stamp_;
    }
};
