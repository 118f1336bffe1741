// Inside the physics layer: the Box2D world, the bodies kept for the scene's objects, and the
// phases of a step (bodies brought to their objects, tanks parted, triggers swept).
//
// An object with a Rigidbody2D has a Box2D body of its own. The colliders of every other object
// (walls, water, the base, items, blasts) are fixtures of a few shared still bodies, so that
// Box2D's per-body loops and this layer's per-step loops never run over the walls; such an object
// is re-read only when its transform tells the layer it changed (Transform::watchForPhysics).
// A moving body of trigger areas alone (a shell) has no Box2D body either: nothing pushes it, so
// the layer moves it by its velocity itself and finds what it meets in the sweep of its path. The
// trigger areas of moving bodies (shells, a tank's meeting area) are not in Box2D's broad phase:
// they would be moved in its tree every step for nothing but the sweeps, which look at them one
// by one instead.
#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_boxes.h"

struct PhysicsWorld::Impl {
    struct Body;
    struct Chunk;
    struct Fix {
        BoxCollider2D* col;
        Body* owner;
        std::uint64_t serial;
        b2Fixture* fixture = nullptr;  // none for the trigger area of a moving body
        bool live = false;             // built and in play
        Chunk* chunk = nullptr;  // the shared still body holding the fixture, for a still object
        // World half extents and offset from the body the fixture was built with; a still
        // object's shared body stands at the origin, so its offset is the box's world centre.
        Vec2 half{}, off{};
    };
    struct Body {
        GameObject* obj;
        Rigidbody2D* rb = nullptr;
        b2Body* body = nullptr;  // its own body; none for a still object or a shell
        b2Vec2 at{0, 0}, vel{0, 0};  // a shell's place and velocity, in Box2D's units
        b2Vec2 settledAt{0, 0};      // where the step found its body
        std::vector<std::unique_ptr<Fix>> fixes;  // fixtures point at these, so they stay put
        Vec3 synced{};
        Vec2 stepStart{};
        std::uint64_t version = 0;  // transform chain version last read
        bool still = false;         // no Rigidbody2D: its boxes sit on shared still bodies
        bool polled = false;        // read every step: a body of its own or a trigger area
        bool hasTrigger = false;
        bool projectile = false;    // a moving body of trigger areas only
        bool gone = false;
        bool moved = false;         // set by a script since the last step or settle
        bool queued = false;        // in the list of still objects to re-read
        int firstArea = -1;         // its first entry in the sweep's list of moving areas
    };
    // A shared still body. Fixtures are spread over bodies of a bounded count, as Box2D finds a
    // fixture to destroy by walking its body's list.
    struct Chunk {
        b2Body* body = nullptr;
        int fixtures = 0;
    };
    static constexpr int kChunkFixtures = 256;

    // Box2D solves the overlaps of moving bodies with still ones; two moving solid bodies are
    // parted by this layer (separateMovers), which never pushes either into a still body.
    struct MoverFilter : b2ContactFilter {
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    } moverFilter;  // outlives the world, which keeps a pointer to it
    b2World world{b2Vec2(0, 0)};
    std::unordered_map<std::uint64_t, std::unique_ptr<Body>> bodies;  // by object id
    std::vector<Body*> order;    // every body, in the order they were seen
    std::vector<Body*> polled;   // the bodies read every step, in the same order
    std::vector<Body*> restless; // still objects whose transform changed since the last step
    std::vector<Body*> shells;   // the bodies of trigger areas alone that move, in the same order
    std::vector<Body*> areas;    // the moving bodies with trigger areas (shells among them)
    std::vector<std::unique_ptr<Chunk>> chunks;
    // Trigger pairs (serials, smaller first), sorted: those touching after the last step, and
    // those among them that began in it.
    using Pair = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Pair> touching, began, sweepPairs;
    // The sweep's flat copy of the moving trigger areas in play, refreshed each step, so that
    // looking at each of them from every trigger walks one array.
    struct Area {
        Body* body;
        std::uint64_t serial;
        std::uint16_t category, mask;
        physics_boxes::Box box;
    };
    std::vector<Area> sweepAreas;
    // Every layer a fixture in Box2D's tree has had (as built or last synced): a trigger whose
    // mask holds none of them, such as a tank's meeting area, has nothing to look for there.
    std::uint16_t treeCategories = 0;
    std::unordered_map<std::uint64_t, BoxCollider2D*> bySerial;
    std::uint64_t serial = 0;
    // Objects that gained a body or collider since the last step, with their ids: an object may be
    // gone (and its memory freed) before the step comes.
    std::vector<std::pair<GameObject*, std::uint64_t>> noted;
    std::vector<std::unique_ptr<Body>> graveyard;  // bodies of objects gone, until no list holds them

    static Fix* fixOf(b2Fixture* f) { return reinterpret_cast<Fix*>(f->GetUserData().pointer); }
    static bool meets(const BoxCollider2D* a, const BoxCollider2D* b) {
        return (a->category & b->mask) && (b->category & a->mask);
    }
    Body* bodyOf(GameObject* o) {
        auto it = bodies.find(o->id());
        return it == bodies.end() ? nullptr : it->second.get();
    }
    static Vec2 bodyPos(const Body& b) {
        if (b.projectile) return physics_boxes::fromB2(b.at);
        if (b.body) return physics_boxes::fromB2(b.body->GetPosition());
        return b.still ? Vec2{0, 0} : Vec2{b.synced.x, b.synced.y};
    }
    // Whether the body has any box in play.
    static bool inPlay(const Body& b) {
        return std::any_of(b.fixes.begin(), b.fixes.end(), [](const auto& f) { return f->live; });
    }
    static physics_boxes::Box boxOf(const Fix& f, Vec2 bodyPos) {
        return {{bodyPos.x + f.off.x, bodyPos.y + f.off.y}, f.half};
    }
    // A dynamic body with solid boxes in play: a tank.
    static bool isMover(const Body& b);

    // Bodies (physics_bodies.cpp).
    void compact();
    void discover();
    void syncFixtures(Body& b);
    void syncBody(Body& b);
    void syncBodies();
    void dropFixture(Fix& f);
    void moveShells(float dt);
    void sleepStill();
    void wakeUnder(const b2AABB& box);
    void writeBack();
    void place(Body& b, Vec2 p);
    void objectGone(GameObject* obj);
    void transformChanged(Transform& t);

    // Parting (physics_parting.cpp).
    template <class Fn>
    void forStillSolids(const Fix& f, const physics_boxes::Box& a, Fn fn);
    float room(Body& b, Vec2 p, int k, float s, float want);
    void pushOutOfStill(Body& b);
    void separateMovers(bool onlyMoved);
    bool partPair(Body& A, Body& B);

    // Triggers (physics_triggers.cpp).
    void sweepTriggers();
    void dispatchTriggers();
};
