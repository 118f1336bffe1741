// The physics layer's bodies: finding the objects that have colliders, filing their boxes in the
// cells or the flat list, bringing them to their objects before a step and back after it.
#include <algorithm>

#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;
using Impl = PhysicsWorld::Impl;

// Drops gone bodies from the step's lists; the full list only now and then, so that ending a
// whole scene stays linear and a shell gone costs no walk over the walls.
void Impl::compact() {
    if (!goneSinceCompact) return;
    goneSinceCompact = false;
    auto gone = [](Body* b) { return b->gone; };
    polled.erase(std::remove_if(polled.begin(), polled.end(), gone), polled.end());
    restless.erase(std::remove_if(restless.begin(), restless.end(), gone), restless.end());
    shells.erase(std::remove_if(shells.begin(), shells.end(), gone), shells.end());
    moving.erase(std::remove_if(moving.begin(), moving.end(), gone), moving.end());
    if (graveyard.size() < 64 + order.size() / 4) return;
    order.erase(std::remove_if(order.begin(), order.end(), gone), order.end());
    graveyard.clear();
}

// Finds colliders and bodies of objects made since the last step.
void Impl::discover() {
    auto list = std::move(noted);
    noted.clear();
    for (auto [o, id] : list) {
        if (!Engine::get().alive(id)) continue;
        Body* b = bodyOf(o);
        if (!b) {
            auto* rb = o->GetComponent<Rigidbody2D>();
            if (!rb && !o->GetComponent<BoxCollider2D>()) continue;
            auto owned = std::make_unique<Body>();
            b = owned.get();
            b->obj = o;
            b->rb = rb;
            b->still = rb == nullptr;
            order.push_back(b);
            bodies.emplace(o->id(), std::move(owned));
        }
        for (auto& c : o->components())
            if (auto* bc = dynamic_cast<BoxCollider2D*>(c.get())) {
                bool have = std::any_of(b->colliders.begin(), b->colliders.end(), [&](const auto& f) { return f->col == bc; });
                if (have) continue;
                b->colliders.push_back(std::make_unique<Collider>(Collider{bc, b, ++serial}));
                copySettings(*b->colliders.back());
                bySerial[serial] = bc;
            }
        b->hasTrigger = std::any_of(b->colliders.begin(), b->colliders.end(), [](const auto& f) { return f->trigger; });
        bool shell = b->rb && std::all_of(b->colliders.begin(), b->colliders.end(), [](const auto& f) { return f->trigger; });
        if (shell != b->projectile) {
            b->projectile = shell;
            b->synced = o->transform().position();
            b->at = {b->synced.x, b->synced.y};
            if (shell) shells.push_back(b);
            else shells.erase(std::remove(shells.begin(), shells.end(), b), shells.end());
        }
        noteLive(*b);
        if (!b->still && std::find(moving.begin(), moving.end(), b) == moving.end()) moving.push_back(b);
        b->version = 0;
        // Moving bodies and trigger areas are read every step; a still object without one waits to
        // be told it changed.
        bool poll = !b->still || b->hasTrigger;
        if (poll && !b->polled) polled.push_back(b);
        b->polled = poll;
        if (b->still) {
            for (Transform* t = &o->transform(); t; t = t->parent()) t->watchForPhysics();
            if (!b->queued) restless.push_back(b);
            b->queued = true;
        }
    }
}

// A still solid box on the grid's lines goes into the cells it covers, on the lines exactly; any
// other still box into the flat list.
void Impl::file(Collider& f) {
    stillCategories |= f.category;
    physics_grid::Block k;
    if (!f.trigger && cells.covers(boxOf(f, {0, 0}), k)) {
        Box snapped = cells.boxOf(k);
        f.off = snapped.c;
        f.half = snapped.h;
        f.inCells = true;
        f.cells = k;
        cells.add(&f, k);
        return;
    }
    f.loose = static_cast<int>(loose.size());
    loose.push_back(&f);
    looseBoxes.push_back({boxOf(f, {0, 0}), f.category, f.mask, f.trigger});
}

void Impl::unfile(Collider& f) {
    if (f.inCells) {
        cells.remove(&f, f.cells);
        f.inCells = false;
    } else if (f.loose >= 0) {
        Collider* last = loose.back();
        loose[static_cast<std::size_t>(f.loose)] = last;
        looseBoxes[static_cast<std::size_t>(f.loose)] = looseBoxes.back();
        last->loose = f.loose;
        loose.pop_back();
        looseBoxes.pop_back();
        f.loose = -1;
    }
}

void Impl::dropCollider(Collider& f) {
    if (f.owner->still && f.live) unfile(f);
    f.live = false;
    noteLive(*f.owner);
}

// A new grid: every still box is filed again at the next step.
void Impl::refileAll() {
    loose.clear();
    looseBoxes.clear();
    for (Body* b : order) {
        if (b->gone || !b->still) continue;
        for (auto& f : b->colliders) f->live = false, f->inCells = false, f->loose = -1;
        noteLive(*b);
        b->version = 0;
        if (!b->queued) restless.push_back(b);
        b->queued = true;
    }
}

void Impl::syncColliders(Body& b) {
    bool objActive = b.obj->activeInHierarchy() && !b.obj->isDestroyed();
    const Transform& t = b.obj->transform();
    Vec3 wc = t.position();
    Mat3 linear = t.worldLinear();
    Vec2 origin = b.still ? Vec2{0, 0} : Vec2{wc.x, wc.y};
    // The body's list of solid boxes stands unless a box comes into play here: every box that
    // leaves play goes through dropCollider, which makes the list again.
    bool cameIntoPlay = false;
    for (auto& fp : b.colliders) {
        Collider& f = *fp;
        bool want = objActive && f.col->enabled();
        Vec2 half = halfExtentsOf(*f.col, linear);
        Vec2 c = centerOf(*f.col, wc, linear);
        Vec2 off{c.x - origin.x, c.y - origin.y};
        if (f.live && f.inCells) {
            // A box in the cells keeps its place while it stays on the same lines.
            physics_grid::Block k;
            bool same = cells.covers(Box{off, half}, k) && k.c0 == f.cells.c0 && k.r0 == f.cells.r0 &&
                        k.c1 == f.cells.c1 && k.r1 == f.cells.r1;
            if (!want || !same) dropCollider(f);
        } else if (f.live && (!want || !(half == f.half) || !(off == f.off))) {
            dropCollider(f);
        }
        if (!want || f.live || half.x <= 0 || half.y <= 0) continue;
        f.live = true;
        cameIntoPlay = true;
        f.half = half;
        f.off = off;
        if (b.still) {
            file(f);
            if (!f.trigger) pushTanksUnder(boxOf(f, {0, 0}));
        } else if (!f.trigger) {
            b.pushDue = true;
        }
    }
    if (b.still)
        for (auto& f : b.colliders) stillCategories |= f->category;
    if (cameIntoPlay) noteLive(b);
}

// Brings a body to its object (scripts set positions directly) and notes it when it moved.
void Impl::syncBody(Body& b) {
    std::uint64_t v = b.obj->transform().chainVersion();
    if (v != b.version) {
        b.version = v;
        syncColliders(b);
        Vec3 p = b.obj->transform().position();
        if (!b.still && !(p == b.synced)) {
            b.lastMove = {p.x - b.synced.x, p.y - b.synced.y};
            b.at = {p.x, p.y};
            b.synced = p;
            b.moved = true;
        }
    }
    b.stepStart = {b.synced.x, b.synced.y};
    if (b.projectile) b.vel = b.rb->velocity_;
}

// A solid still box that appears has the tanks it lands on pushed out at the next step.
void Impl::pushTanksUnder(const Box& box) {
    for (Body* b : moving) {
        if (!isMover(*b)) continue;
        Vec2 at = bodyPos(*b);
        for (const Collider* f : b->solids)
            if (near(boxOf(*f, at), box, 0)) b->pushDue = true;
    }
}

namespace {
// A velocity cut to the most a body travels in one step.
Vec2 capped(Vec2 v, float dt) {
    Vec2 travel = v * dt;
    float len = std::sqrt(travel.x * travel.x + travel.y * travel.y);
    return len > PhysicsWorld::kMaxTravel ? v * (PhysicsWorld::kMaxTravel / len) : v;
}
}  // namespace

// Moves the shells by their velocities; what they meet on the way the sweep finds.
void Impl::moveShells(float dt) {
    for (Body* b : shells) {
        if (!inPlay(*b)) continue;
        b->vel = capped(b->vel, dt);
        b->at = b->at + b->vel * dt;
    }
}

// Moves the tanks by their velocities (the game's tanks have none: scripts set their places) and
// pushes each tank that moved, or that a still box came onto, out of the still boxes it is in. A
// wall stops the part of a velocity that goes into it.
void Impl::moveMovers(float dt) {
    for (Body* b : moving) {
        if (!isMover(*b)) continue;
        Vec2 v = b->rb->velocity_;
        if (v.x != 0 || v.y != 0) {
            v = capped(v, dt);
            place(*b, bodyPos(*b) + v * dt);
            b->lastMove = b->lastMove + v * dt;
            b->moved = true;
        }
        if (b->moved || b->pushDue) {
            Vec2 shift = pushOutOfStill(*b);
            if (shift.x * v.x < 0) v.x = 0;
            if (shift.y * v.y < 0) v.y = 0;
            b->rb->velocity_ = v;
        }
        b->pushDue = false;
    }
}

void Impl::syncBodies() {
    for (Body* b : restless) {
        b->queued = false;
        syncBody(*b);
    }
    restless.clear();
    for (Body* b : polled) syncBody(*b);
}

// Moves a body and its object together.
void Impl::place(Body& b, Vec2 p) {
    b.obj->transform().setPosition({p.x, p.y, b.obj->transform().position().z});
    b.synced = b.obj->transform().position();
    b.version = b.obj->transform().chainVersion();
}

// Writes the shells that moved back to their objects.
void Impl::writeBack() {
    for (Body* bp : shells) {
        Body& b = *bp;
        if (!inPlay(b)) continue;
        b.rb->velocity_ = b.vel;
        Vec3 np{b.at.x, b.at.y, b.obj->transform().position().z};
        if (!(np == b.synced)) {
            b.obj->transform().setPosition(np);
            b.synced = b.obj->transform().position();
            b.version = b.obj->transform().chainVersion();
        }
    }
}

void Impl::objectGone(GameObject* obj) {
    auto it = bodies.find(obj->id());
    if (it == bodies.end()) return;
    areasCurrent = false;
    Body* b = it->second.get();
    for (auto& f : b->colliders) {
        bySerial.erase(f->serial);
        dropCollider(*f);
    }
    b->gone = true;
    goneSinceCompact = true;
    graveyard.push_back(std::move(it->second));
    bodies.erase(it);
}

// A collider's settings changed: its copies are taken again and the box is built anew at the next
// step, filed where its settings now put it, with its body read again.
void Impl::colliderChanged(BoxCollider2D& c) {
    GameObject* o = c.gameObject();
    Body* b = o ? bodyOf(o) : nullptr;
    if (!b) return;  // not taken in yet: its settings are copied when it is
    for (auto& f : b->colliders) {
        if (f->col != &c) continue;
        copySettings(*f);
        dropCollider(*f);
    }
    areasCurrent = false;
    noted.emplace_back(o, o->id());
}

// A watched transform changed: the still objects on it and under it are re-read at the next step.
void Impl::transformChanged(Transform& t) {
    std::vector<Transform*> stack{&t};
    while (!stack.empty()) {
        Transform* u = stack.back();
        stack.pop_back();
        Body* b = bodyOf(u->gameObject());
        if (b && b->still && !b->queued) {
            b->queued = true;
            restless.push_back(b);
        }
        for (Transform* c : u->children())
            if (c->watchedForPhysics()) stack.push_back(c);
    }
}

void watchedTransformChanged(Transform& t) { Engine::get().physics().transformChanged(t); }
