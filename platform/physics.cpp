// The physics world's step and the body and collider components; the phases are in
// physics_bodies.cpp, physics_parting.cpp, physics_triggers.cpp and physics_queries.cpp.
#include "platform/physics.h"

#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete a type that is only
// declared in the header.
PhysicsWorld::~PhysicsWorld() = default;

// The queue of noted objects lives in Impl too, so objects noted before this call are forgotten
// with the rest.
void PhysicsWorld::clear() { impl_ = std::make_unique<Impl>(); }

void PhysicsWorld::setGrid(Vec2 origin, float cellSize, int columns, int rows) {
    impl_->areasCurrent = false;
    impl_->cells.reset(origin, cellSize, columns, rows);
    // Must follow the reset, since the boxes are filed by the new layout.
    impl_->refileAll();
}

// Only queues the object with its id; it is not taken into the world within this call.
void PhysicsWorld::noteObject(GameObject* obj) { impl_->noted.emplace_back(obj, obj->id()); }
void PhysicsWorld::objectGone(GameObject* obj) { impl_->objectGone(obj); }
void PhysicsWorld::transformChanged(Transform& t) { impl_->transformChanged(t); }
void PhysicsWorld::colliderChanged(BoxCollider2D& c) { impl_->colliderChanged(c); }

void PhysicsWorld::step(float dt) {
    Impl& I = *impl_;
    // Stays false while boxes move and turns true only after the trigger sweep has finished.
    I.areasCurrent = false;
    I.compact();
    I.discover();
    I.syncBodies();
    I.moveShells(dt);
    I.writeBack();
    I.moveMovers(dt);
    I.separateMovers(false);
    // Cleared once the movers are parted, so a later settle() pushes out only bodies marked as
    // moved again since.
    for (Impl::Body* b : I.polled) b->moved = false, b->lastMove = {};
    I.sweepTriggers();
    I.areasCurrent = true;
}

// Shares the intake of step() but takes no dt and sweeps no triggers, so areasCurrent is still
// false when it returns.
void PhysicsWorld::settle() {
    Impl& I = *impl_;
    I.areasCurrent = false;
    I.compact();
    I.discover();
    I.syncBodies();
    for (Impl::Body* b : I.polled)
        if (b->moved && Impl::isMover(*b)) I.pushOutOfStill(*b);
    I.separateMovers(true);
    for (Impl::Body* b : I.polled) b->moved = false, b->lastMove = {};
}

// step() does not call this: contacts reach the scripts only when the caller does so afterwards.
void PhysicsWorld::dispatchTriggers() { impl_->dispatchTriggers(); }

// ---------------------------------------------------------------- the grid's cells

bool PhysicsWorld::hasGrid() const { return impl_->cells.on(); }
std::uint64_t PhysicsWorld::cellChanges() const { return impl_->cells.changes(); }
int PhysicsWorld::gridColumns() const { return impl_->cells.columns(); }
int PhysicsWorld::gridRows() const { return impl_->cells.rows(); }

bool PhysicsWorld::cellAt(Vec2 point, GridCell& cell) const {
    return impl_->cells.cellOf(point, cell.column, cell.row);
}

bool PhysicsWorld::cellHolds(GridCell cell, std::uint16_t mask) const {
    const auto& g = impl_->cells;
    if (cell.column < 0 || cell.row < 0 || cell.column >= g.columns() || cell.row >= g.rows()) return false;
    bool held = false;
    // Any shared bit is enough: category 4 meets mask 6 (4 & 6 = 4) but not mask 3 (4 & 3 = 0).
    g.forCell(cell.column, cell.row, [&](const Impl::Collider* f) { held = held || (f->category & mask); });
    return held;
}

int PhysicsWorld::cellColliders(GridCell cell, BoxCollider2D** out, int max) const {
    const auto& g = impl_->cells;
    if (cell.column < 0 || cell.row < 0 || cell.column >= g.columns() || cell.row >= g.rows()) return 0;
    int n = 0;
    g.forCell(cell.column, cell.row, [&](const Impl::Collider* f) {
        // Counting goes on past max: with five colliders and max 2, two are written and 5 is
        // returned, so a caller must not read out up to the returned count.
        if (n < max) out[n] = f->col;
        ++n;
    });
    return n;
}

// ---------------------------------------------------------------- components

Vec2 Rigidbody2D::velocity() const { return velocity_; }
void Rigidbody2D::setVelocity(Vec2 v) { velocity_ = v; }

void BoxCollider2D::setSize(Vec2 s) {
    // Stored before the call, because colliderChanged gets just the collider and has to find the
    // new value in it. The other setters keep the same order.
    size.value_ = s;
    Engine::get().physics().colliderChanged(*this);
}
void BoxCollider2D::setOffset(Vec2 o) {
    offset.value_ = o;
    Engine::get().physics().colliderChanged(*this);
}
void BoxCollider2D::setTrigger(bool on) {
    isTrigger.value_ = on;
    Engine::get().physics().colliderChanged(*this);
}
void BoxCollider2D::setCategory(std::uint16_t bits) {
    category.value_ = bits;
    Engine::get().physics().colliderChanged(*this);
}
void BoxCollider2D::setMask(std::uint16_t bits) {
    mask.value_ = bits;
    Engine::get().physics().colliderChanged(*this);
}

Vec2 BoxCollider2D::worldHalfExtents() const {
    return PhysicsWorld::Impl::halfExtentsOf(*this, gameObject()->transform().worldLinear());
}

// Worked out from the transform on each call, so it follows a move at once without waiting for a
// step.
Vec2 BoxCollider2D::worldCenter() const {
    const Transform& t = gameObject()->transform();
    return PhysicsWorld::Impl::centerOf(*this, t.position(), t.worldLinear());
}

namespace Physics2D {
RaycastHit Raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask) {
    // hitTriggers is left at its default of true, so trigger areas can be hit; call the world's
    // raycast directly to leave them out.
    return Engine::get().physics().raycast(origin, direction, maxDistance, mask);
}
}  // namespace Physics2D
