// The physics layer's bodies: finding the objects that have colliders, building their Box2D
// bodies and fixtures, bringing them to their objects before a step and back after it.
#include <algorithm>

#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;
using Impl = PhysicsWorld::Impl;

bool Impl::isMover(const Body& b) {
    if (b.still || b.projectile || !b.rb || b.rb->type != Rigidbody2D::Type::Dynamic) return false;
    return std::any_of(b.fixes.begin(), b.fixes.end(), [](const auto& f) { return isSolid(*f); });
}

// Drops gone bodies from the step's lists; the full list only now and then, so that ending a
// whole scene stays linear and a shell gone costs no walk over the walls.
void Impl::compact() {
    if (graveyard.empty()) return;
    auto gone = [](Body* b) { return b->gone; };
    polled.erase(std::remove_if(polled.begin(), polled.end(), gone), polled.end());
    restless.erase(std::remove_if(restless.begin(), restless.end(), gone), restless.end());
    shells.erase(std::remove_if(shells.begin(), shells.end(), gone), shells.end());
    offTree.erase(std::remove_if(offTree.begin(), offTree.end(), gone), offTree.end());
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
                bool have = std::any_of(b->fixes.begin(), b->fixes.end(), [&](const auto& f) { return f->col == bc; });
                if (have) continue;
                b->fixes.push_back(std::make_unique<Fix>(Fix{bc, b, ++serial}));
                bySerial[serial] = bc;
                if (bc->isTrigger) b->hasTrigger = true;
            }
        bool shell = b->rb && std::all_of(b->fixes.begin(), b->fixes.end(), [](const auto& f) { return f->col->isTrigger; });
        if (shell != b->projectile) {
            // Its boxes are built anew on a Box2D body or off it.
            for (auto& f : b->fixes) dropFixture(*f);
            destroyOwnBody(*b);
            b->projectile = shell;
            b->synced = o->transform().position();
            b->at = toB2({b->synced.x, b->synced.y});
            if (shell) shells.push_back(b);
            else shells.erase(std::remove(shells.begin(), shells.end(), b), shells.end());
        }
        bool offTreeBoxes = !b->still && (b->hasTrigger || !ownsBody(*b));
        if (offTreeBoxes && std::find(offTree.begin(), offTree.end(), b) == offTree.end()) offTree.push_back(b);
        b->version = 0;
        // Trigger areas are swept every step; a still object without one waits to be told it changed.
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

void Impl::dropFixture(Fix& f) {
    f.live = false;
    if (!f.fixture) return;
    treeTouched();
    if (f.chunk) {
        f.chunk->body->DestroyFixture(f.fixture);
        if (--f.chunk->fixtures == 0) {
            world.DestroyBody(f.chunk->body);
            chunks.erase(std::find_if(chunks.begin(), chunks.end(), [&](const auto& c) { return c.get() == f.chunk; }));
        }
        f.chunk = nullptr;
    } else {
        f.owner->body->DestroyFixture(f.fixture);
    }
    f.fixture = nullptr;
}

void Impl::syncFixtures(Body& b) {
    bool objActive = b.obj->activeInHierarchy() && !b.obj->isDestroyed();
    Vec3 wc = b.obj->transform().position();
    Vec2 origin = b.still ? Vec2{0, 0} : Vec2{wc.x, wc.y};
    auto makeBody = [&] {
        if (b.body) return;
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.fixedRotation = true;
        def.allowSleep = false;
        def.gravityScale = 0;
        def.position = toB2({wc.x, wc.y});
        b.synced = wc;
        b.body = world.CreateBody(&def);
        b.body->SetLinearVelocity(toB2(b.rb->velocity_));
        ++ownBodies;
    };
    for (auto& fp : b.fixes) {
        Fix& f = *fp;
        bool want = objActive && f.col->enabled();
        Vec2 half = f.col->worldHalfExtents();
        Vec2 c = f.col->worldCenter();
        Vec2 off{c.x - origin.x, c.y - origin.y};
        if (f.live && (!want || !(half == f.half) || !(off == f.off))) dropFixture(f);
        if (want && !f.live && half.x > 0 && half.y > 0 && !b.still && (f.col->isTrigger || !ownsBody(b))) {
            // Off the tree: the box of a shell or a tank, or a trigger area riding on a kinematic body.
            if (ownsBody(b)) makeBody();
            f.live = true;
            f.half = half;
            f.off = off;
            if (!f.col->isTrigger) b.pushDue = true;
        } else if (want && !f.live && half.x > 0 && half.y > 0) {
            b2Body* host;
            if (b.still) {
                if (chunks.empty() || chunks.back()->fixtures >= kChunkFixtures) {
                    b2BodyDef def;
                    def.type = b2_staticBody;
                    chunks.push_back(std::make_unique<Chunk>());
                    chunks.back()->body = world.CreateBody(&def);
                }
                f.chunk = chunks.back().get();
                ++f.chunk->fixtures;
                host = f.chunk->body;
            } else {
                makeBody();
                host = b.body;
            }
            b2PolygonShape shape;
            // The skin lies inside the requested size.
            float hx = std::max(half.x * S - b2_polygonRadius, 0.001f);
            float hy = std::max(half.y * S - b2_polygonRadius, 0.001f);
            shape.SetAsBox(hx, hy, toB2(off), 0);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = f.col->isTrigger;
            // Density from the body's mass over the area of its solid boxes.
            float area = 4 * half.x * half.y * S * S;
            fd.density = b.rb && !f.col->isTrigger && area > 0 ? b.rb->mass / area : (f.col->isTrigger ? 0.0f : 1.0f);
            fd.friction = 0;
            fd.restitution = 0;
            fd.filter.categoryBits = f.col->category;
            fd.filter.maskBits = f.col->mask;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(&f);
            f.fixture = host->CreateFixture(&fd);
            treeTouched();
            treeCategories |= f.col->category;
            f.live = true;
            f.half = half;
            f.off = off;
            if (b.still && !f.col->isTrigger) pushTanksUnder(f.fixture->GetAABB(0));
        } else if (f.fixture) {
            b2Filter fl = f.fixture->GetFilterData();
            if (fl.categoryBits != f.col->category || fl.maskBits != f.col->mask) {
                fl.categoryBits = f.col->category;
                fl.maskBits = f.col->mask;
                f.fixture->SetFilterData(fl);
                treeTouched();
                treeCategories |= fl.categoryBits;
            }
        }
    }
}

// Brings a body to its object (scripts set positions directly) and notes it when it moved.
void Impl::syncBody(Body& b) {
    std::uint64_t v = b.obj->transform().chainVersion();
    if (v != b.version) {
        b.version = v;
        syncFixtures(b);
        Vec3 p = b.obj->transform().position();
        if (b.body) {
            b.body->SetAwake(true);
            if (!(p == b.synced)) {
                b.body->SetTransform(toB2({p.x, p.y}), 0);
                treeTouched();
                b.synced = p;
                b.moved = true;
            }
            bool anyLive = inPlay(b);
            if (b.body->IsEnabled() != anyLive) {
                b.body->SetEnabled(anyLive);
                treeTouched();
            }
        } else if (!b.still && !(p == b.synced)) {
            b.lastMove = {p.x - b.synced.x, p.y - b.synced.y};
            b.at = toB2({p.x, p.y});
            b.synced = p;
            b.moved = true;
        }
    }
    b.stepStart = {b.synced.x, b.synced.y};
    if (b.projectile) b.vel = toB2(b.rb->velocity_);
    else if (b.body) b.body->SetLinearVelocity(toB2(b.rb->velocity_));
}

// A solid still box that appears (or a kinematic one that moved) has the tanks it lands on pushed
// out at the next step.
void Impl::pushTanksUnder(const b2AABB& box) {
    for (Body* b : offTree) {
        if (!isMover(*b)) continue;
        Vec2 at = bodyPos(*b);
        for (const auto& f : b->fixes)
            if (isSolid(*f) && b2TestOverlap(aabbOf(boxOf(*f, at)), box)) b->pushDue = true;
    }
}

// Moves the shells by their velocities as Box2D moves a body that nothing touches, in its units
// and with its cap on one step's travel.
void Impl::moveShells(float dt) {
    for (Body* b : shells) {
        if (!inPlay(*b)) continue;
        b2Vec2 v = b->vel;
        b2Vec2 travel = dt * v;
        if (b2Dot(travel, travel) > b2_maxTranslationSquared) v *= b2_maxTranslation / travel.Length();
        b->at += dt * v;
        b->vel = v;
    }
}

// Moves the tanks by their velocities (the game's tanks have none: scripts set their places) and
// pushes each tank that moved, or that a still box came onto, out of the still boxes it is in. A
// wall stops the part of a velocity that goes into it, as Box2D's solver would.
void Impl::moveMovers(float dt) {
    for (Body* b : offTree) {
        if (!isMover(*b)) continue;
        Vec2 v = b->rb->velocity_;
        if (v.x != 0 || v.y != 0) {
            b2Vec2 travel = dt * toB2(v);
            if (b2Dot(travel, travel) > b2_maxTranslationSquared) v = v * (b2_maxTranslation / travel.Length());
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
    if (b.body) {
        b.body->SetTransform(toB2(p), 0);
        treeTouched();
    }
    b.obj->transform().setPosition({p.x, p.y, b.obj->transform().position().z});
    b.synced = b.obj->transform().position();
    b.version = b.obj->transform().chainVersion();
}

// Writes the shells and the kinematic bodies that moved back to their objects; a kinematic body's
// solid boxes push out the tanks they came onto.
void Impl::writeBack() {
    for (Body* bp : polled) {
        Body& b = *bp;
        if (!b.rb || !inPlay(b) || (!b.projectile && !b.body)) continue;
        Vec2 p = bodyPos(b);
        b.rb->velocity_ = fromB2(b.projectile ? b.vel : b.body->GetLinearVelocity());
        Vec3 np{p.x, p.y, b.obj->transform().position().z};
        if (!(np == b.synced)) {
            b.obj->transform().setPosition(np);
            b.synced = b.obj->transform().position();
            b.version = b.obj->transform().chainVersion();
            if (b.body)
                for (const auto& f : b.fixes)
                    if (f->fixture && !f->col->isTrigger) pushTanksUnder(f->fixture->GetAABB(0));
        }
    }
}

void Impl::destroyOwnBody(Body& b) {
    if (!b.body) return;
    world.DestroyBody(b.body);
    b.body = nullptr;
    --ownBodies;
    treeTouched();
}

void Impl::objectGone(GameObject* obj) {
    auto it = bodies.find(obj->id());
    if (it == bodies.end()) return;
    Body* b = it->second.get();
    for (auto& f : b->fixes) {
        bySerial.erase(f->serial);
        if (f->chunk) dropFixture(*f);
    }
    destroyOwnBody(*b);
    b->gone = true;
    graveyard.push_back(std::move(it->second));
    bodies.erase(it);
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
