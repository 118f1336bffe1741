// Inside the physics layer: the Box2D world, the bodies kept for the scene's objects, and the
// phases of a step (bodies brought to their objects, tanks pushed out of walls and parted,
// triggers swept).
//
// Box2D holds the boxes that stand still in its broad phase, where sweeps, ray casts and pushes
// look them up. The colliders of every object without a Rigidbody2D (walls, water, the base,
// items, blasts) are fixtures of a few shared still bodies, so that no per-step loop runs over the
// walls; such an object is re-read only when its transform tells the layer it changed
// (Transform::watchForPhysics). What moves is this layer's own: a shell moves by its velocity and
// finds what it meets in the sweep of its path; a tank, set by position, is pushed out of the
// still boxes it was set into and parted from other tanks by this layer. Their boxes are not in
// Box2D's tree, where each would be taken out and put back in on nearly every step: sweeps, ray
// casts and pushes look at them one by one. Only a kinematic body with solid boxes keeps a Box2D
// body, which Box2D moves by its velocity.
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
    struct Fix;
    // What one look into Box2D's tree over `area` found, in the order the tree gave it, with each
    // box's fattened box in the tree: good while the tree is as it was then (`version`). A look
    // over a box inside the area finds exactly those of the list whose fattened box overlaps it,
    // in the same order, as the tree walks its nodes in one fixed order and drops only those
    // that miss.
    struct NearList {
        struct Entry {
            Fix* fix;
            b2AABB fat;
        };
        std::vector<Entry> boxes;
        b2AABB area{};
        std::uint64_t version = 0;
    };
    struct Fix {
        BoxCollider2D* col;
        Body* owner;
        std::uint64_t serial;
        b2Fixture* fixture = nullptr;  // in Box2D's tree; none for a box of a shell or a tank
        bool live = false;             // built and in play
        Chunk* chunk = nullptr;  // the shared still body holding the fixture, for a still object
        // World half extents and offset from the body the fixture was built with; a still
        // object's shared body stands at the origin, so its offset is the box's world centre.
        Vec2 half{}, off{};
        // The tree's boxes near a shell's way or round a tank: a shell looks into the tree once
        // every several steps of its flight, a tank once every several steps it drives.
        NearList near{};
    };
    struct Body {
        GameObject* obj;
        Rigidbody2D* rb = nullptr;
        b2Body* body = nullptr;  // its own Box2D body: a kinematic body with solid boxes only
        b2Vec2 at{0, 0}, vel{0, 0};  // a shell's place and velocity, in Box2D's units
        std::vector<std::unique_ptr<Fix>> fixes;  // fixtures point at these, so they stay put
        Vec3 synced{};
        Vec2 stepStart{};
        Vec2 lastMove{};            // how far scripts and its velocity moved it since the last step
        std::uint64_t version = 0;  // transform chain version last read
        bool still = false;         // no Rigidbody2D: its boxes sit on shared still bodies
        bool polled = false;        // read every step: a body of its own or a trigger area
        bool hasTrigger = false;
        bool projectile = false;    // a moving body of trigger areas only
        bool gone = false;
        bool moved = false;         // set by a script since the last step or settle
        bool pushDue = false;       // a tank whose boxes appeared, or that a still box came onto:
                                    // the next step pushes it out of the still boxes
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

    b2World world{b2Vec2(0, 0)};
    std::unordered_map<std::uint64_t, std::unique_ptr<Body>> bodies;  // by object id
    std::vector<Body*> order;    // every body, in the order they were seen
    std::vector<Body*> polled;   // the bodies read every step, in the same order
    std::vector<Body*> restless; // still objects whose transform changed since the last step
    std::vector<Body*> shells;   // the bodies of trigger areas alone that move, in the same order
    std::vector<Body*> offTree;  // the moving bodies with boxes that are not in Box2D's tree
    int ownBodies = 0;           // bodies with a Box2D body of their own, which a Box2D step moves
    // Counts the changes of the tree's boxes, for the near lists; a Box2D step must see the
    // changes made since the one it last stepped at.
    std::uint64_t treeVersion = 1, steppedVersion = 1;
    void treeTouched() { ++treeVersion; }
    std::vector<std::unique_ptr<Chunk>> chunks;
    // Trigger pairs (serials, smaller first), sorted: those touching after the last step, and
    // those among them that began in it.
    using Pair = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Pair> touching, began, sweepPairs;
    // The sweep's flat copy of the moving boxes in play that are not in Box2D's tree (shells,
    // tanks and their meeting areas), refreshed each step, so that looking at each of them from
    // every trigger walks one array.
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
    static bool isSolid(const Fix& f) { return f.live && !f.col->isTrigger; }
    // A kinematic body with solid boxes keeps a Box2D body, which carries its boxes in the tree.
    static bool ownsBody(const Body& b) {
        return b.rb && !b.projectile && b.rb->type == Rigidbody2D::Type::Kinematic;
    }

    // Bodies (physics_bodies.cpp).
    void compact();
    void discover();
    void syncFixtures(Body& b);
    void syncBody(Body& b);
    void syncBodies();
    void dropFixture(Fix& f);
    void moveShells(float dt);
    void moveMovers(float dt);
    void pushTanksUnder(const b2AABB& box);
    void writeBack();
    void place(Body& b, Vec2 p);
    void destroyOwnBody(Body& b);
    void objectGone(GameObject* obj);
    void transformChanged(Transform& t);

    // The boxes of the tree near a box, from the fixture's near list, taken anew over `wider`
    // (a box round `q`) when the list does not hold `q` (physics_queries.cpp).
    const NearList& nearTree(Fix& f, const b2AABB& q, const b2AABB& wider);

    // Parting (physics_parting.cpp).
    template <class Fn>
    void forStillSolids(Fix& f, const physics_boxes::Box& a, Fn fn);
    float room(Body& b, Vec2 p, int k, float s, float want);
    Vec2 pushOutOfStill(Body& b);
    void separateMovers(bool onlyMoved);
    bool partPair(Body& A, Body& B);

    // Triggers (physics_triggers.cpp).
    void sweepTriggers();

    void dispatchTriggers();
};
