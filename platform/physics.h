/*
  physics.h: the engine's 2D physics.

  What it offers
  --------------
  Rigidbody2D    a body: a velocity and a rotation lock. An object with one moves; an object
                 without one stands still.
  BoxCollider2D  an axis-aligned box on an object, either solid or a trigger area, with a
                 category (one bit of 16) and a mask (the bits it meets).
  Trigger calls  Script::OnTriggerEnter2D(other) on both objects when a contact begins.
  Ray casts      Physics2D::Raycast: the first collider met along a ray.

  Where the boxes live
  --------------------
  A map is a grid of square cells (PhysicsWorld::setGrid, by whoever builds a map). A solid box
  of an object that stands still and whose sides lie on the grid's lines (a wall, a tile, a piece
  of one) is written into the cells it covers: each cell lists what stands there, so a question
  about a place looks at the few cells under it, whatever the number of walls. Every other box
  (what moves, trigger areas, a box off the grid's lines or beyond its edge) is in a flat list;
  a battle has a few dozen of those. Without a grid, every box is in the flat list.

  What a fixed step does (PhysicsWorld::step)
  -------------------------------------------
  1. Objects that gained a body or a collider are taken in; boxes are brought to their objects.
     A still object is read again only when its transform (or an ancestor's) changed, activity
     and enabling included (Transform::watchForPhysics).
  2. A body made of trigger areas alone (a shell) moves by its velocity, at most kMaxTravel a
     step.
  3. A body with a solid box (a tank) is set by its script or moved by its velocity; when it
     moved, or a still solid box came onto it, it is pushed out of the still solid boxes it
     overlaps, each along the axis of least overlap. When both overlaps are the same (a tank one
     step off a lane that drives into a wall's corner) it slides across the way it came, round
     the corner. A velocity loses the part that went into a wall.
  4. Two solid bodies that overlap are parted along the axis that needs the least travel, each
     going its share by mass (the heavier less) but never further than the room before it up to
     a still solid box: no meeting of tanks pushes one into a wall.
  5. Each trigger area is swept over the path it moved in the step, so a fast shell meets a thin
     piece it would have jumped over; a shell is put back where it first touched. A pair that did
     not overlap after the last step and does now begins a contact.

  Boxes that overlap by less than kTouch only touch: a box a hair under a corridor's width fits it.
  While time stands still the engine calls settle() instead of step(): steps 3 and 4 by position
  alone, with nothing moving by velocity and no contact beginning.

  Units are world units; rotations are quarter turns and mirrors, so every box stays axis aligned.
*/
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene.h"

/* Collision layers: a pair of colliders meets when each one's category is in the other's mask.
   The game names the bits. */
namespace Physics2D {
constexpr std::uint16_t kFirstLayer = 1 << 0;
constexpr std::uint16_t kEveryLayer = 0xFFFF;
}  // namespace Physics2D

/* A body that moves: by its script setting its place, or by its velocity (world units a second). */
class Rigidbody2D : public Component {
public:
    bool freezeRotation = true;  // the game's bodies never rotate by physics
    float mass = 1;              // of two overlapping bodies, the heavier is pushed less

    Vec2 velocity() const;
    void setVelocity(Vec2 v);

private:
    friend class PhysicsWorld;
    Vec2 velocity_{};
};

class BoxCollider2D;

/* A setting of a collider that the physics layer keeps a copy of: it reads as its value, and only
   the collider's setter writes it, so that the layer hears of every change. */
template <class T>
class ColliderSetting {
public:
    constexpr ColliderSetting(T v) : value_(v) {}
    constexpr operator T() const { return value_; }
    constexpr const T& get() const { return value_; }  // for a member: size.get().x
    ColliderSetting(const ColliderSetting&) = delete;
    ColliderSetting& operator=(const ColliderSetting&) = delete;

private:
    friend class BoxCollider2D;
    T value_;
};

/* A box of `size` centred `offset` from its object, turned and scaled with it. */
class BoxCollider2D : public Component {
public:
    ColliderSetting<Vec2> size{Vec2{1, 1}};
    ColliderSetting<Vec2> offset{Vec2{0, 0}};
    ColliderSetting<bool> isTrigger{false};  // a trigger area reports contacts and stops nothing
    ColliderSetting<std::uint16_t> category{Physics2D::kFirstLayer};
    ColliderSetting<std::uint16_t> mask{Physics2D::kEveryLayer};

    void setSize(Vec2 s);
    void setOffset(Vec2 o);
    void setTrigger(bool on);
    void setCategory(std::uint16_t bits);
    void setMask(std::uint16_t bits);

    /* World-space box, axis aligned (the game's rotations are quarter turns and mirrors). */
    Vec2 worldCenter() const;
    Vec2 worldHalfExtents() const;
};

/* What a ray cast met: no collider when it met nothing. */
struct RaycastHit {
    BoxCollider2D* collider = nullptr;
    Vec2 point{};
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

/* A place on a grid: column and row counted from its lower left cell. */
struct GridCell {
    int column = 0, row = 0;
};

class PhysicsWorld {
public:
    static constexpr float kTouch = 1e-4f;      // world units: boxes overlapping by less only touch
    static constexpr float kMaxTravel = 0.2f;   // world units: the most a body moves by velocity in a step

    PhysicsWorld();
    ~PhysicsWorld();

    /* The map's grid: `columns` x `rows` square cells of `cellSize`, the lower left corner of the
       first at `origin`. Boxes already in the world are filed anew. A size of 0 takes the grid away. */
    void setGrid(Vec2 origin, float cellSize, int columns, int rows);

    /* One fixed step of dt seconds (see above), then dispatchTriggers() for its contacts. */
    void step(float dt);
    /* Steps 3 and 4 of a step by position alone, for what scripts moved while time stands still. */
    void settle();
    /* Trigger-enter calls for the contacts that began in the last step. */
    void dispatchTriggers();

    /* The first collider whose category is in `mask` along the ray from `origin` in `direction`
       (any length), up to `maxDistance`; a box around the origin is met at distance 0, and a ray
       along the seam of two touching boxes meets them. Ties go to the collider taken in first.
       Trigger areas count unless hitTriggers is false. */
    RaycastHit raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask = Physics2D::kEveryLayer,
                       bool hitTriggers = true);
    /* Every collider in play that overlaps a box (tests and tools). */
    std::vector<BoxCollider2D*> overlapBox(Vec2 center, Vec2 halfExtents, std::uint16_t mask = Physics2D::kEveryLayer);

    /* The grid's cells, as the last step left them (a map's reader: the autoplay, the checker). */
    bool hasGrid() const;
    int gridColumns() const;
    int gridRows() const;
    /* The cell holding a world point; false when the point is off the grid. */
    bool cellAt(Vec2 point, GridCell& cell) const;
    /* Whether a solid box whose category is in `mask` stands in the cell. */
    bool cellHolds(GridCell cell, std::uint16_t mask) const;
    /* The colliders standing in the cell, the last taken in first: at most `max` of them are
       written to `out`; returns how many stand there. */
    int cellColliders(GridCell cell, BoxCollider2D** out, int max) const;
    /* A count that grows whenever the cells are laid out or a box comes into or leaves them: a
       reader that saw the cells at one count sees them unchanged while the count stands. */
    std::uint64_t cellChanges() const;

    /* The engine's calls. */
    void objectGone(GameObject* obj);
    void noteObject(GameObject* obj);     // an object gained a body or a collider
    void transformChanged(Transform& t);  // a transform the layer watches changed
    void colliderChanged(BoxCollider2D& c);  // a collider's setting changed (its setters call it)
    void clear();                         // every body, box and the grid away

    struct Impl;  // the layer's inside, in platform/physics_world.h

private:
    std::unique_ptr<Impl> impl_;
};

namespace Physics2D {
/* PhysicsWorld::raycast of the engine's world. */
RaycastHit Raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask = Physics2D::kEveryLayer);
}
