// The physics world's step and the body and collider components; the phases are in
// physics_bodies.cpp, physics_parting.cpp, physics_triggers.cpp and physics_queries.cpp.
#include "platform/physics.h"

#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;

// What moves is moved by this layer (a kinematic body with solid boxes excepted), so Box2D's own
// continuous collision would only cost time.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { clear(); }
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::clear() {
    impl_ = std::make_unique<Impl>();
    impl_->world.SetContinuousPhysics(false);
}

void PhysicsWorld::noteObject(GameObject* obj) { impl_->noted.emplace_back(obj, obj->id()); }
void PhysicsWorld::objectGone(GameObject* obj) { impl_->objectGone(obj); }
void PhysicsWorld::transformChanged(Transform& t) { impl_->transformChanged(t); }

void PhysicsWorld::step(float dt) {
    Impl& I = *impl_;
    I.compact();
    I.discover();
    I.syncBodies();
    // Box2D's step moves the kinematic bodies and takes in the boxes that came into its tree; with
    // neither, it has nothing to do.
    if (I.ownBodies > 0 || I.treeVersion != I.steppedVersion) I.world.Step(dt, velocityIterations, positionIterations);
    if (I.ownBodies > 0) ++I.treeVersion;  // the step moved their boxes
    I.steppedVersion = I.treeVersion;
    I.moveShells(dt);
    I.writeBack();
    I.moveMovers(dt);
    I.separateMovers(false);
    for (Impl::Body* b : I.polled) b->moved = false, b->lastMove = {};
    I.sweepTriggers();
}

void PhysicsWorld::settle() {
    Impl& I = *impl_;
    I.compact();
    I.discover();
    I.syncBodies();
    for (Impl::Body* b : I.polled)
        if (b->moved && Impl::isMover(*b)) I.pushOutOfStill(*b);
    I.separateMovers(true);
    for (Impl::Body* b : I.polled) b->moved = false, b->lastMove = {};
}

void PhysicsWorld::dispatchTriggers() { impl_->dispatchTriggers(); }

// ---------------------------------------------------------------- components

Vec2 Rigidbody2D::velocity() const { return velocity_; }
void Rigidbody2D::setVelocity(Vec2 v) { velocity_ = v; }

Vec2 BoxCollider2D::worldHalfExtents() const {
    Mat3 m = gameObject()->transform().worldLinear();
    Vec2 h{size.x / 2, size.y / 2};
    return {std::fabs(m.m[0][0]) * h.x + std::fabs(m.m[0][1]) * h.y, std::fabs(m.m[1][0]) * h.x + std::fabs(m.m[1][1]) * h.y};
}

Vec2 BoxCollider2D::worldCenter() const {
    Vec3 c = gameObject()->transform().TransformPoint({offset.x, offset.y, 0});
    return {c.x, c.y};
}

namespace Physics2D {
RaycastHit Raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask) {
    return Engine::get().physics().raycast(origin, direction, maxDistance, mask);
}
}  // namespace Physics2D
