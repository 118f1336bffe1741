// 2D physics on Box2D: bodies, box colliders as solid bodies or trigger areas, trigger-enter calls,
// ray casts and collision layers.
//
// Scripts set positions directly; solid overlaps are undone by the physics step, which pushes the
// moving body back out. Inside this layer world units are scaled by kScale so that the game's small
// sizes (a map tile is 0.24 units) sit where Box2D is tuned to work, and every box is built with its
// skin inside the requested size, so that two boxes that touch exactly do not push each other.
// Trigger areas that move by velocity are swept over their path in each step: a fast shell meets a
// thin piece it would otherwise jump over, and stops where it first touched it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene.h"

// A collider's category is one bit of 16 and its mask the bits it meets; a pair of colliders meets
// when each one's category is in the other's mask. The game names the bits.
namespace Physics2D {
constexpr std::uint16_t kFirstLayer = 1 << 0;
constexpr std::uint16_t kEveryLayer = 0xFFFF;
}  // namespace Physics2D

class Rigidbody2D : public Component {
public:
    enum class Type { Dynamic, Kinematic };
    Type type = Type::Dynamic;
    bool freezeRotation = true;  // the game's bodies never rotate by physics
    // Mass of the body; the heavier of two overlapping bodies is pushed less.
    float mass = 1;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);

private:
    friend class PhysicsWorld;
    Vec2 velocity_{};
};

class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool isTrigger = false;
    std::uint16_t category = Physics2D::kFirstLayer;
    std::uint16_t mask = Physics2D::kEveryLayer;

    // World-space box, axis aligned (the game's rotations are quarter turns and mirrors).
    Vec2 worldCenter() const;
    Vec2 worldHalfExtents() const;
};

struct RaycastHit {
    BoxCollider2D* collider = nullptr;
    Vec2 point{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

class PhysicsWorld {
public:
    static constexpr float kScale = 10.0f;  // Box2D units per world unit
    PhysicsWorld();
    ~PhysicsWorld();

    // One fixed step: bring bodies to their objects, step, write moved bodies back, find the
    // trigger contacts that began.
    void step(float dt);
    // Undoes the solid overlaps of bodies that scripts moved since the last step, as the step
    // would, but with no time passing: nothing moves by velocity and no contact begins. The
    // engine calls it while time stands still, so that walls stop a step that runs on in a pause.
    void settle();
    // Trigger-enter calls for the contacts that began in the last step.
    void dispatchTriggers();
    RaycastHit raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask = Physics2D::kEveryLayer,
                       bool hitTriggers = true);
    // Every collider that overlaps a box (tests and tools).
    std::vector<BoxCollider2D*> overlapBox(Vec2 center, Vec2 halfExtents, std::uint16_t mask = Physics2D::kEveryLayer);

    void objectGone(GameObject* obj);
    void noteObject(GameObject* obj);  // an object gained a body or a collider
    void transformChanged(Transform& t);  // a transform the layer watches changed
    void clear();
    int positionIterations = 30;
    int velocityIterations = 8;

    struct Impl;  // the layer's inside, in platform/physics_world.h

private:
    std::unique_ptr<Impl> impl_;
    friend class Rigidbody2D;
};

namespace Physics2D {
RaycastHit Raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask = Physics2D::kEveryLayer);
}
