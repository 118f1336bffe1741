// Inside the physics layer: the bodies kept for the scene's objects, the grid's cells and the flat
// list of the other still boxes, and the phases of a step (bodies brought to their objects, tanks
// pushed out of walls and parted, triggers swept).
//
// Three kinds of body, told by what the object carries:
// - still: no Rigidbody2D. Its solid boxes on the grid's lines are in the cells, the others in the
//   flat list `loose`; it is read again only when its transform tells the layer it changed.
// - shell: a Rigidbody2D and trigger areas alone. It moves by its velocity, is swept over its path
//   and stops where it first touched.
// - mover: a Rigidbody2D and a solid box (a tank). Set by its script or moved by its velocity, it
//   is pushed out of the still solid boxes and parted from other movers.
// Shells and movers are read every step, as are still objects with a trigger area (blasts, items).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_boxes.h"
#include "platform/physics_grid.h"

struct PhysicsWorld::Impl {
    struct Body;
    struct Collider {
        BoxCollider2D* col;
        Body* owner;
        std::uint64_t serial;  // the order colliders were taken in: it breaks a ray's ties
        // The collider's settings, copied when it is taken in and by its setters.
        std::uint16_t category = 0, mask = 0;
        bool trigger = false;
        bool live = false;     // built and in play
        // World half extents and offset from the body; a still body stands at the origin, so its
        // offset is the box's world centre (on the grid's lines for a box in the cells). Made
        // again when its object's transform changed or a setter of the collider was called.
        Vec2 half{}, off{};
        // Where a still box is filed: in the cells of `cells`, or at `loose` in the flat list.
        bool inCells = false;
        physics_grid::Block cells{};
        int loose = -1;
        std::uint64_t seen = 0;  // the last look that met it: a box over several cells counts once
    };
    struct Body {
        GameObject* obj;
        Rigidbody2D* rb = nullptr;
        Vec2 at{}, vel{};  // a shell's place and velocity
        std::vector<std::unique_ptr<Collider>> colliders;
        // Its solid boxes in play, in the order of `colliders`, and whether any box is in play: made
        // again by noteLive whenever a box comes into or leaves play, or the body's kind changes.
        std::vector<Collider*> solids;
        bool anyLive = false;
        bool mover = false;         // a moving body with solid boxes in play: a tank
        Vec3 synced{};
        Vec2 stepStart{};
        Vec2 lastMove{};            // how far scripts and its velocity moved it since the last step
        std::uint64_t version = 0;  // transform chain version last read
        bool still = false;         // no Rigidbody2D
        bool polled = false;        // read every step: it moves or has a trigger area
        bool hasTrigger = false;
        bool projectile = false;    // a moving body of trigger areas only: a shell
        bool gone = false;
        bool moved = false;         // set by a script since the last step or settle
        bool pushDue = false;       // a tank whose boxes appeared, or that a still box came onto:
                                    // the next step pushes it out of the still boxes
        bool queued = false;        // in the list of still objects to re-read
        int firstArea = -1;         // its first entry in the sweep's list of moving areas
    };

    physics_grid::Grid<Collider> cells;
    std::vector<Collider*> loose;       // the still boxes that are not in the cells
    // Each entry of `loose`'s box and settings at the same index, so that a tank's push and the
    // room before it read them in one array; kept with `loose` by file, unfile and refileAll.
    struct LooseBox {
        physics_boxes::Box box;
        std::uint16_t category, mask;
        bool trigger;
    };
    std::vector<LooseBox> looseBoxes;
    // Grows whenever a solid box, a tank's or a still one's, comes into or leaves play (it is made,
    // switched, resized, moved off its place, given other settings, its object goes, a new grid
    // files the still boxes again), or a body's kind changes (noteLive).
    std::uint64_t solidChanges = 0;
    std::uint16_t stillCategories = 0;  // every category a still box has had
    std::uint64_t look = 0;             // counts the looks over still boxes, for Collider::seen

    std::unordered_map<std::uint64_t, std::unique_ptr<Body>> bodies;  // by object id
    std::vector<Body*> order;    // every body, in the order they were seen
    std::vector<Body*> polled;   // the bodies read every step, in the same order
    std::vector<Body*> restless; // still objects whose transform changed since the last step
    std::vector<Body*> shells;   // shells, in the same order
    std::vector<Body*> moving;   // shells and movers, in the same order
    // Trigger pairs (serials, smaller first), sorted: those touching after the last step, and
    // those among them that began in it.
    using Pair = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Pair> touching, began, sweepPairs;
    // The sweep's flat copy of the moving boxes in play (shells, tanks and their meeting areas),
    // refreshed each step, so that looking at each of them from every trigger walks one array.
    struct Area {
        Body* body;
        std::uint64_t serial;
        std::uint16_t category, mask;
        physics_boxes::Box box;
    };
    std::vector<Area> sweepAreas;
    std::vector<const Collider*> areaColliders;  // the collider of each entry of sweepAreas
    // Whether sweepAreas still holds every moving box in play where it stands, in the order of the
    // moving bodies, so that a ray cast between steps walks it instead of the bodies. Set by a
    // step's sweep; cleared by whatever moves, takes in or drops a moving box outside the sweep:
    // a step begun, settle, overlapBox, an object gone, a new grid.
    bool areasCurrent = false;
    struct Hit {
        std::uint64_t other;
        float t;
    };
    std::vector<Hit> sweepHits;  // one trigger area's impacts; kept between steps for its memory
    // Chosen entries of sweepAreas, their boxes copied beside them as separate arrays of floats and
    // padded to whole blocks of four with boxes far from everything, so that a test of each of
    // them runs over contiguous floats in blocks the compiler turns into vector instructions.
    static constexpr std::size_t kBlock = 4;
    struct AreaBlocks {
        std::vector<int> areas;             // indices into sweepAreas; -1 for the padding
        std::vector<float> cx, cy, hx, hy;  // their boxes' centres and half extents
        std::size_t count = 0;              // entries in use, padding included
    };
    // Fills `blocks` with the entries of sweepAreas that keep(area) chooses, in their order.
    template <class Keep>
    void fillBlocks(AreaBlocks& blocks, Keep keep) {
        std::size_t room = (sweepAreas.size() + kBlock - 1) / kBlock * kBlock;
        blocks.areas.resize(room);
        blocks.cx.resize(room);
        blocks.cy.resize(room);
        blocks.hx.resize(room);
        blocks.hy.resize(room);
        std::size_t n = 0;
        for (std::size_t i = 0; i < sweepAreas.size(); ++i) {
            const Area& a = sweepAreas[i];
            if (!keep(a)) continue;
            blocks.areas[n] = static_cast<int>(i);
            blocks.cx[n] = a.box.c.x;
            blocks.cy[n] = a.box.c.y;
            blocks.hx[n] = a.box.h.x;
            blocks.hy[n] = a.box.h.y;
            ++n;
        }
        for (; n % kBlock != 0; ++n) {
            blocks.areas[n] = -1;  // never met: its box is at the far end of the floats
            blocks.cx[n] = blocks.cy[n] = std::numeric_limits<float>::max();
            blocks.hx[n] = blocks.hy[n] = 0;
        }
        blocks.count = n;
    }
    // For each kind of trigger area met in a step (its category and mask), the moving areas whose
    // categories meet it, made at its first trigger: most pairs of kinds never meet. A shell
    // stopped in the sweep writes its new box into every kind's copy (`moveArea`).
    struct AreaKind {
        std::uint16_t category, mask;
        AreaBlocks meeting;
    };
    std::vector<AreaKind> areaKinds;
    std::size_t areaKindCount = 0;  // the kinds of this step: the first ones of areaKinds
    const AreaKind& areasMeeting(std::uint16_t category, std::uint16_t mask);
    void moveArea(std::size_t area, const physics_boxes::Box& box);
    // For each mask of the rays cast since the last sweep, the moving areas whose category is in
    // it, made at its first ray: most moving areas (the tanks' meeting areas) are not in a bot's.
    // A sweep makes sweepAreas anew, and so drops them.
    struct RayKind {
        std::uint16_t mask;
        AreaBlocks seen;
    };
    std::vector<RayKind> rayKinds;
    std::size_t rayKindCount = 0;  // the kinds since the last sweep: the first ones of rayKinds
    const RayKind& areasSeenBy(std::uint16_t mask);
    std::vector<int> nearAreas;     // one trigger's areas not far clear of it (indices into sweepAreas)
    // The parting's movers and their outlines, kept between steps for their memory.
    std::vector<Body*> movers;
    std::vector<physics_boxes::Box> outlines;
    std::vector<float> left, right;         // the outlines' sides across x
    std::vector<int> byLeft;                 // movers by their outline's left side
    std::vector<std::uint64_t> nearMasks;    // for each mover, the later movers near it
    // What the last parting of every pair left, when its last pass parted nothing: the same movers
    // at the same places (to the bit), with the same masses, among the same solid boxes (no change
    // of solidChanges) would be parted by nothing.
    struct Settled {
        bool kept = false;
        std::uint64_t solidChanges = 0;
        std::vector<Body*> movers;
        std::vector<Vec3> places;
        std::vector<float> masses;
    } settled;
    bool standsAsSettled() const;
    void keepSettled();
    std::unordered_map<std::uint64_t, BoxCollider2D*> bySerial;
    std::uint64_t serial = 0;
    // Objects that gained a body or collider since the last step, with their ids: an object may be
    // gone (and its memory freed) before the step comes.
    std::vector<std::pair<GameObject*, std::uint64_t>> noted;
    std::vector<std::unique_ptr<Body>> graveyard;  // bodies of objects gone, until no list holds them
    bool goneSinceCompact = false;  // a body went since the step's lists were last cleared of gone ones

    // A collider's world box from its object's world place and linear part (rotation and scale),
    // so that the colliders of one object share one walk up its transforms.
    static Vec2 halfExtentsOf(const BoxCollider2D& c, const Mat3& m) {
        Vec2 h{c.size.get().x / 2, c.size.get().y / 2};
        return {std::fabs(m.m[0][0]) * h.x + std::fabs(m.m[0][1]) * h.y, std::fabs(m.m[1][0]) * h.x + std::fabs(m.m[1][1]) * h.y};
    }
    static Vec2 centerOf(const BoxCollider2D& c, Vec3 position, const Mat3& m) {
        Vec3 p = position + m * Vec3{c.offset.get().x, c.offset.get().y, 0};
        return {p.x, p.y};
    }
    static bool meets(const Collider& a, const Collider& b) {
        return (a.category & b.mask) && (b.category & a.mask);
    }
    static void copySettings(Collider& f) {
        f.category = f.col->category;
        f.mask = f.col->mask;
        f.trigger = f.col->isTrigger;
    }
    Body* bodyOf(GameObject* o) {
        auto it = bodies.find(o->id());
        return it == bodies.end() ? nullptr : it->second.get();
    }
    static Vec2 bodyPos(const Body& b) {
        if (b.projectile) return b.at;
        return b.still ? Vec2{0, 0} : Vec2{b.synced.x, b.synced.y};
    }
    // Whether the body has any box in play.
    static bool inPlay(const Body& b) { return b.anyLive; }
    static physics_boxes::Box boxOf(const Collider& f, Vec2 bodyPos) {
        return {{bodyPos.x + f.off.x, bodyPos.y + f.off.y}, f.half};
    }
    static physics_boxes::Box boxOf(const Collider& f) { return boxOf(f, bodyPos(*f.owner)); }
    static bool isSolid(const Collider& f) { return f.live && !f.trigger; }
    // A moving body with solid boxes in play: a tank.
    static bool isMover(const Body& b) { return b.mover; }
    std::vector<Collider*> solidsNow;  // noteLive's list, compared with the body's
    void noteLive(Body& b) {
        solidsNow.clear();
        b.anyLive = false;
        for (const auto& f : b.colliders) {
            b.anyLive = b.anyLive || f->live;
            if (isSolid(*f)) solidsNow.push_back(f.get());
        }
        bool mover = b.rb && !b.still && !b.projectile && !solidsNow.empty();
        if (solidsNow == b.solids && mover == b.mover) return;
        b.solids = solidsNow;
        b.mover = mover;
        ++solidChanges;
    }

    // Calls fn(Collider&) once for every still box of the cells under `area` (within `margin`),
    // a box over several cells once. Not to be nested.
    template <class Fn>
    void forStillInCells(const physics_boxes::Box& area, float margin, Fn fn) {
        ++look;
        if (!cells.on()) return;
        cells.forEach(cells.under(area, margin), [&](Collider* f) {
            if (f->seen == look) return;
            f->seen = look;
            fn(*f);
        });
    }
    // Calls fn(Collider&) once for every still box in play that overlaps or touches `area` (within
    // `margin`): those of the cells under it, then those of the flat list. Not to be nested.
    template <class Fn>
    void forStill(const physics_boxes::Box& area, float margin, Fn fn) {
        forStillInCells(area, margin, fn);
        // The flat list's boxes from their copies beside it, read in one array.
        for (std::size_t i = 0; i < loose.size(); ++i)
            if (physics_boxes::near(area, looseBoxes[i].box, margin)) fn(*loose[i]);
    }

    // Bodies (physics_bodies.cpp).
    void compact();
    void discover();
    void syncColliders(Body& b);
    void syncBody(Body& b);
    void syncBodies();
    void file(Collider& f);
    void unfile(Collider& f);
    void dropCollider(Collider& f);
    void refileAll();
    void moveShells(float dt);
    void moveMovers(float dt);
    void pushTanksUnder(const physics_boxes::Box& box);
    void writeBack();
    void place(Body& b, Vec2 p);
    void objectGone(GameObject* obj);
    void transformChanged(Transform& t);
    void colliderChanged(BoxCollider2D& c);

    // Parting (physics_parting.cpp).
    template <class Fn>
    void forStillSolids(const Collider& f, const physics_boxes::Box& a, Fn fn);
    float room(Body& b, Vec2 p, int k, float s, float want);
    Vec2 pushOutOfStill(Body& b);
    void separateMovers(bool onlyMoved);
    bool findNearPairs();
    bool partPair(Body& A, Body& B);

    // Triggers (physics_triggers.cpp).
    void sweepTriggers();
    void dispatchTriggers();
};
