#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/engine.h"

namespace {
constexpr float S = PhysicsWorld::kScale;
b2Vec2 toB2(Vec2 v) { return {v.x * S, v.y * S}; }
Vec2 fromB2(b2Vec2 v) { return {v.x / S, v.y / S}; }
// Boxes overlapping by less than this (world units) only touch.
constexpr float kTouch = 1e-4f;

struct Box { Vec2 c, h; };
bool overlaps(const Box& a, const Box& b) {
    return std::fabs(a.c.x - b.c.x) < a.h.x + b.h.x - kTouch && std::fabs(a.c.y - b.c.y) < a.h.y + b.h.y - kTouch;
}
// Earliest fraction t in [0, 1] of the move d at which box a first overlaps b; -1 when it never does.
float timeOfImpact(const Box& a, Vec2 d, const Box& b) {
    float t0 = 0, t1 = 1;
    const float ac[2] = {a.c.x, a.c.y}, ah[2] = {a.h.x, a.h.y}, bc[2] = {b.c.x, b.c.y}, bh[2] = {b.h.x, b.h.y};
    const float dd[2] = {d.x, d.y};
    for (int k = 0; k < 2; ++k) {
        float lo = bc[k] - bh[k] - ah[k] + kTouch, hi = bc[k] + bh[k] + ah[k] - kTouch;
        if (std::fabs(dd[k]) < 1e-9f) {
            if (ac[k] <= lo || ac[k] >= hi) return -1;
            continue;
        }
        float ta = (lo - ac[k]) / dd[k], tb = (hi - ac[k]) / dd[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return -1;
    }
    return t0;
}
}  // namespace

struct PhysicsWorld::Impl {
    struct Fix {
        BoxCollider2D* col;
        b2Fixture* fixture = nullptr;
        Vec2 half{}, off{};  // world half extents and offset the fixture was built with
        std::uint64_t serial;
    };
    struct Body {
        GameObject* obj;
        Rigidbody2D* rb = nullptr;
        b2Body* body = nullptr;
        std::vector<Fix> fixes;
        Vec3 synced{};
        Vec2 stepStart{};
        std::uint64_t version = 0;  // transform chain version last read
        bool hasTrigger = false;
        bool projectile = false;  // a moving body of trigger areas only
        bool gone = false;
        bool moved = false;  // set by a script since the last step or settle
    };

    // Box2D solves the overlaps of moving bodies with still ones; two moving solid bodies are
    // parted by this layer (separateMovers), which never pushes either into a still body.
    struct MoverFilter : b2ContactFilter {
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            if (!a->IsSensor() && !b->IsSensor() && a->GetBody()->GetType() == b2_dynamicBody &&
                b->GetBody()->GetType() == b2_dynamicBody)
                return false;
            return b2ContactFilter::ShouldCollide(a, b);
        }
    } moverFilter;  // outlives the world, which keeps a pointer to it
    b2World world{b2Vec2(0, 0)};
    std::unordered_map<std::uint64_t, std::unique_ptr<Body>> bodies;  // by object id
    std::vector<Body*> order;                                         // in the order they were seen
    std::set<std::pair<std::uint64_t, std::uint64_t>> touching, began;
    std::unordered_map<std::uint64_t, BoxCollider2D*> bySerial;
    std::uint64_t serial = 0;
    // Objects that gained a body or collider since the last step, with their ids: an object may be
    // gone (and its memory freed) before the step comes.
    std::vector<std::pair<GameObject*, std::uint64_t>> noted;
    std::vector<std::unique_ptr<Body>> graveyard;  // bodies of objects gone since the last step

    void compact() {
        if (graveyard.empty()) return;
        order.erase(std::remove_if(order.begin(), order.end(), [](Body* b) { return b->gone; }), order.end());
        graveyard.clear();
    }

    Body* bodyOf(GameObject* o) {
        auto it = bodies.find(o->id());
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // Finds colliders and bodies of objects made since the last step.
    void discover() {
        auto list = std::move(noted);
        noted.clear();
        for (auto [o, id] : list) {
            if (!Engine::get().alive(id)) continue;
            if (auto* known = bodyOf(o)) {
                // A collider added to an object already seen.
                for (auto& c : o->components())
                    if (auto* bc = dynamic_cast<BoxCollider2D*>(c.get())) {
                        bool have = std::any_of(known->fixes.begin(), known->fixes.end(), [&](const Fix& f) { return f.col == bc; });
                        if (!have) { known->fixes.push_back(Fix{bc, nullptr, {}, {}, ++serial}); bySerial[serial] = bc; }
                    }
                known->version = 0;
                continue;
            }
            auto* rb = o->GetComponent<Rigidbody2D>();
            bool hasCollider = o->GetComponent<BoxCollider2D>() != nullptr;
            if (!rb && !hasCollider) continue;
            Body b{o, rb, nullptr, {}, {}, {}, 0, false};
            for (auto& c : o->components())
                if (auto* bc = dynamic_cast<BoxCollider2D*>(c.get())) {
                    b.fixes.push_back(Fix{bc, nullptr, {}, {}, ++serial});
                    bySerial[serial] = bc;
                }
            auto owned = std::make_unique<Body>(std::move(b));
            order.push_back(owned.get());
            bodies.emplace(o->id(), std::move(owned));
        }
    }

    void ensureBody(Body& b) {
        if (b.body) return;
        b2BodyDef def;
        def.type = b.rb ? (b.rb->type == Rigidbody2D::Type::Dynamic ? b2_dynamicBody : b2_kinematicBody) : b2_staticBody;
        def.fixedRotation = true;
        def.allowSleep = false;
        def.gravityScale = 0;
        Vec3 p = b.obj->transform().position();
        def.position = toB2({p.x, p.y});
        b.synced = p;
        b.body = world.CreateBody(&def);
        if (b.rb) b.body->SetLinearVelocity(toB2(b.rb->velocity_));
    }

    void syncFixtures(Body& b) {
        bool objActive = b.obj->activeInHierarchy() && !b.obj->isDestroyed();
        for (Fix& f : b.fixes) {
            bool want = objActive && f.col->enabled();
            Vec2 half = f.col->worldHalfExtents();
            Vec3 wc = b.obj->transform().position();
            Vec2 c = f.col->worldCenter();
            Vec2 off{c.x - wc.x, c.y - wc.y};
            if (f.fixture && (!want || !(half == f.half) || !(off == f.off))) {
                b.body->DestroyFixture(f.fixture);
                f.fixture = nullptr;
            }
            if (want && !f.fixture && half.x > 0 && half.y > 0) {
                ensureBody(b);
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
                fd.userData.pointer = static_cast<uintptr_t>(f.serial);
                f.fixture = b.body->CreateFixture(&fd);
                f.half = half;
                f.off = off;
                if (f.col->isTrigger) b.hasTrigger = true;
                b.projectile = b.rb && std::all_of(b.fixes.begin(), b.fixes.end(), [](const Fix& x) { return x.col->isTrigger; });
            } else if (f.fixture) {
                b2Filter fl = f.fixture->GetFilterData();
                if (fl.categoryBits != f.col->category || fl.maskBits != f.col->mask) {
                    fl.categoryBits = f.col->category;
                    fl.maskBits = f.col->mask;
                    f.fixture->SetFilterData(fl);
                }
            }
        }
    }

    Box boxOf(const Fix& f, Vec2 bodyPos) const { return Box{{bodyPos.x + f.off.x, bodyPos.y + f.off.y}, f.half}; }

    // Brings every body to its object (scripts set positions directly) and notes those that moved.
    void syncBodies() {
        for (Body* bp : order) {
            Body& b = *bp;
            std::uint64_t v = b.obj->transform().chainVersion();
            if (v != b.version) {
                b.version = v;
                syncFixtures(b);
                if (b.body) {
                    Vec3 p = b.obj->transform().position();
                    if (!(p == b.synced)) {
                        b.body->SetTransform(toB2({p.x, p.y}), 0);
                        b.synced = p;
                        b.moved = true;
                    }
                    bool anyFixture = std::any_of(b.fixes.begin(), b.fixes.end(), [](const Fix& f) { return f.fixture; });
                    if (b.body->IsEnabled() != anyFixture) b.body->SetEnabled(anyFixture);
                }
            }
            if (!b.body) continue;
            if (b.rb) b.body->SetLinearVelocity(toB2(b.rb->velocity_));
            b.stepStart = {b.synced.x, b.synced.y};
        }
    }

    Vec2 bodyPos(const Body& b) const { return fromB2(b.body->GetPosition()); }

    // Moves a body and its object together.
    void place(Body& b, Vec2 p) {
        b.body->SetTransform(toB2(p), 0);
        b.obj->transform().setPosition({p.x, p.y, b.obj->transform().position().z});
        b.synced = b.obj->transform().position();
        b.version = b.obj->transform().chainVersion();
    }

    // A dynamic body with solid boxes in play: a tank.
    static bool isMover(const Body& b) {
        if (!b.body || !b.body->IsEnabled() || b.body->GetType() != b2_dynamicBody) return false;
        return std::any_of(b.fixes.begin(), b.fixes.end(), [](const Fix& f) { return f.fixture && !f.col->isTrigger; });
    }

    // Calls fn(box) for every solid box of a still body that the solid box f meets and whose
    // box overlaps the area a.
    template <class Fn>
    void forStillSolids(const Fix& f, const Box& a, Fn fn) {
        struct Query : b2QueryCallback {
            Impl* I; const Fix* self; Fn* fn;
            bool ReportFixture(b2Fixture* fx) override {
                if (fx->IsSensor() || fx->GetBody()->GetType() != b2_staticBody) return true;
                auto it = I->bySerial.find(fx->GetUserData().pointer);
                if (it == I->bySerial.end() || !meets(self->col, it->second)) return true;
                const b2AABB& bb = fx->GetAABB(0);  // the box as built, skin included
                (*fn)(Box{fromB2(bb.GetCenter()), fromB2(bb.GetExtents())});
                return true;
            }
        } q;
        q.I = this; q.self = &f; q.fn = &fn;
        b2AABB aabb;
        aabb.lowerBound = toB2({a.c.x - a.h.x, a.c.y - a.h.y});
        aabb.upperBound = toB2({a.c.x + a.h.x, a.c.y + a.h.y});
        world.QueryAABB(&q, aabb);
    }

    // How far, up to `want`, a body at p may move along axis k (0 x, 1 y) in direction s (+1 or
    // -1) before one of its solid boxes touches a still solid box it meets. A box beside the way
    // that the body only grazes (as a body resting against a wall does) is not in the way.
    float room(Body& b, Vec2 p, int k, float s, float want) {
        constexpr float kGraze = 0.005f;
        float free = want;
        for (const Fix& f : b.fixes) {
            if (!f.fixture || f.col->isTrigger) continue;
            Box a = boxOf(f, p);
            Box ahead = a;
            float* c = k == 0 ? &ahead.c.x : &ahead.c.y;
            float* h = k == 0 ? &ahead.h.x : &ahead.h.y;
            *c += s * want / 2;
            *h += want / 2;
            forStillSolids(f, ahead, [&](const Box& o) {
                float lateral = k == 0 ? a.h.y + o.h.y - std::fabs(a.c.y - o.c.y) : a.h.x + o.h.x - std::fabs(a.c.x - o.c.x);
                if (lateral <= kGraze) return;
                float ac = k == 0 ? a.c.x : a.c.y, ah = k == 0 ? a.h.x : a.h.y;
                float oc = k == 0 ? o.c.x : o.c.y, oh = k == 0 ? o.h.x : o.h.y;
                if (s * (oc - ac) <= 0) return;  // behind: moving takes the body away from it
                float gap = s * (oc - ac) - ah - oh;
                free = std::min(free, std::max(gap, 0.0f));
            });
        }
        return free;
    }

    // Pushes a body out of the still solid boxes it overlaps, each time along the axis of least
    // overlap, as a physics step would.
    void pushOutOfStill(Body& b) {
        for (int pass = 0; pass < 4; ++pass) {
            bool pushed = false;
            for (const Fix& f : b.fixes) {
                if (!f.fixture || f.col->isTrigger) continue;
                Vec2 p = bodyPos(b);
                Vec2 shift{};
                forStillSolids(f, boxOf(f, p), [&](const Box& o) {
                    Box a = boxOf(f, p + shift);
                    float ox = a.h.x + o.h.x - std::fabs(a.c.x - o.c.x), oy = a.h.y + o.h.y - std::fabs(a.c.y - o.c.y);
                    if (ox <= kTouch || oy <= kTouch) return;
                    if (ox < oy) shift.x += a.c.x < o.c.x ? -ox : ox;
                    else shift.y += a.c.y < o.c.y ? -oy : oy;
                });
                if (shift.x != 0 || shift.y != 0) {
                    place(b, p + shift);
                    pushed = true;
                }
            }
            if (!pushed) return;
        }
    }

    // Parts overlapping pairs of moving solid bodies (of which at least one is marked moved, when
    // onlyMoved). Of the two axes it takes the one that parts them with the least travel, each body
    // going its share by mass (the heavier less) but never further than the room before it, the
    // other taking up what one cannot; when neither axis parts them fully, the one that parts them
    // most. So a pair never ends deeper inside a wall, the map's edge or water than it was.
    void separateMovers(bool onlyMoved) {
        std::vector<Body*> movers;
        for (Body* bp : order)
            if (isMover(*bp)) movers.push_back(bp);
        for (int pass = 0; pass < 8; ++pass) {
            bool any = false;
            for (std::size_t i = 0; i < movers.size(); ++i)
                for (std::size_t j = i + 1; j < movers.size(); ++j) {
                    Body& A = *movers[i];
                    Body& B = *movers[j];
                    if (onlyMoved && !A.moved && !B.moved) continue;
                    if (partPair(A, B)) {
                        A.moved = B.moved = true;
                        any = true;
                    }
                }
            if (!any) return;
        }
    }

    bool partPair(Body& A, Body& B) {
        for (const Fix& fa : A.fixes) {
            if (!fa.fixture || fa.col->isTrigger) continue;
            for (const Fix& fb : B.fixes) {
                if (!fb.fixture || fb.col->isTrigger || !meets(fa.col, fb.col)) continue;
                Vec2 pa = bodyPos(A), pb = bodyPos(B);
                Box a = boxOf(fa, pa), b = boxOf(fb, pb);
                float over[2] = {a.h.x + b.h.x - std::fabs(a.c.x - b.c.x), a.h.y + b.h.y - std::fabs(a.c.y - b.c.y)};
                if (over[0] <= kTouch || over[1] <= kTouch) continue;
                float ma = A.rb && A.rb->mass > 0 ? A.rb->mass : 1, mb = B.rb && B.rb->mass > 0 ? B.rb->mass : 1;
                float shareA = mb / (ma + mb);
                struct Move { int k; float s, da, db; bool full; float need; } best{-1, 0, 0, 0, false, 0};
                const float d[2] = {b.c.x - a.c.x, b.c.y - a.c.y};
                for (int k = 0; k < 2; ++k) {
                    float need = over[k];
                    for (float s : {1.0f, -1.0f}) {
                        // B goes along s and A against it; coinciding centres may part either way.
                        if (std::fabs(d[k]) > 1e-6f && s * d[k] < 0) continue;
                        float roomA = room(A, pa, k, -s, need), roomB = room(B, pb, k, s, need);
                        float da = std::min(need * shareA, roomA);
                        float db = std::min(need - da, roomB);
                        da = std::min(need - db, roomA);
                        bool full = da + db >= need - kTouch;
                        bool better = best.k < 0 || (full && (!best.full || need < best.need)) ||
                                      (!full && !best.full && da + db > best.da + best.db);
                        if (better) best = {k, s, da, db, full, need};
                    }
                }
                if (best.k < 0 || best.da + best.db <= 1e-6f) continue;
                Vec2 axis = best.k == 0 ? Vec2{best.s, 0} : Vec2{0, best.s};
                place(A, pa - axis * best.da);
                place(B, pb + axis * best.db);
                return true;
            }
        }
        return false;
    }

    static bool meets(const BoxCollider2D* a, const BoxCollider2D* b) {
        return (a->category & b->mask) && (b->category & a->mask);
    }
};

// Tanks move by position and triggers are swept by this layer, so Box2D's own continuous
// collision would only cost time.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { clear(); }
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::clear() {
    impl_ = std::make_unique<Impl>();
    impl_->world.SetContinuousPhysics(false);
    impl_->world.SetContactFilter(&impl_->moverFilter);
}

void PhysicsWorld::noteObject(GameObject* obj) { impl_->noted.emplace_back(obj, obj->id()); }

void PhysicsWorld::objectGone(GameObject* obj) {
    auto it = impl_->bodies.find(obj->id());
    if (it == impl_->bodies.end()) return;
    Impl::Body* b = it->second.get();
    for (auto& f : b->fixes) impl_->bySerial.erase(f.serial);
    if (b->body) impl_->world.DestroyBody(b->body);
    // The list entry is dropped at the next step, so that ending a whole scene stays linear.
    b->gone = true;
    impl_->graveyard.push_back(std::move(it->second));
    impl_->bodies.erase(it);
}

void PhysicsWorld::step(float dt) {
    Impl& I = *impl_;
    I.compact();
    I.discover();
    I.syncBodies();
    I.world.Step(dt, velocityIterations, positionIterations);
    for (Impl::Body* bp : I.order) {
        Impl::Body& b = *bp;
        if (!b.body || !b.rb || !b.body->IsEnabled()) continue;
        Vec2 p = fromB2(b.body->GetPosition());
        b.rb->velocity_ = fromB2(b.body->GetLinearVelocity());
        Vec3 np{p.x, p.y, b.obj->transform().position().z};
        if (!(np == b.synced)) {
            b.obj->transform().setPosition(np);
            b.synced = b.obj->transform().position();
            b.version = b.obj->transform().chainVersion();
        }
    }
    I.separateMovers(false);
    for (Impl::Body* bp : I.order) bp->moved = false;

    // Trigger contacts: each trigger is swept over the path it moved in this step.
    std::set<std::pair<std::uint64_t, std::uint64_t>> now;
    for (Impl::Body* bp : I.order) {
        Impl::Body& b = *bp;
        if (!b.hasTrigger || !b.body || !b.body->IsEnabled()) continue;
        for (Impl::Fix& f : b.fixes) {
            if (!f.fixture || !f.col->isTrigger) continue;
            Vec2 end{b.synced.x, b.synced.y};
            // Only a body made of trigger areas alone (a shell) is swept and stopped at its first
            // touch; a tank's meeting area goes where the solver put the tank.
            Vec2 move = b.projectile ? end - b.stepStart : Vec2{0, 0};
            Box start = I.boxOf(f, b.projectile ? b.stepStart : end);
            Box fin = I.boxOf(f, end);
            Box swept{{(start.c.x + fin.c.x) / 2, (start.c.y + fin.c.y) / 2},
                      {f.half.x + std::fabs(move.x) / 2, f.half.y + std::fabs(move.y) / 2}};
            b2AABB aabb;
            aabb.lowerBound = toB2({swept.c.x - swept.h.x, swept.c.y - swept.h.y});
            aabb.upperBound = toB2({swept.c.x + swept.h.x, swept.c.y + swept.h.y});
            struct Hit { std::uint64_t other; float t; };
            std::vector<Hit> hits;
            struct Query : b2QueryCallback {
                Impl* I; Impl::Fix* self; GameObject* obj; Box start; Vec2 move; std::vector<Hit>* hits;
                bool ReportFixture(b2Fixture* fx) override {
                    std::uint64_t s = fx->GetUserData().pointer;
                    auto it = I->bySerial.find(s);
                    if (it == I->bySerial.end() || s == self->serial) return true;
                    BoxCollider2D* other = it->second;
                    if (other->gameObject() == obj || !Impl::meets(self->col, other)) return true;
                    Impl::Body* ob = I->bodyOf(other->gameObject());
                    if (!ob) return true;
                    for (auto& of : ob->fixes) {
                        if (of.serial != s || !of.fixture) continue;
                        Box obox = I->boxOf(of, fromB2(ob->body->GetPosition()));
                        float t = timeOfImpact(start, move, obox);
                        if (t >= 0) hits->push_back({s, t});
                    }
                    return true;
                }
            } q;
            q.I = &I; q.self = &f; q.obj = b.obj; q.start = start; q.move = move; q.hits = &hits;
            I.world.QueryAABB(&q, aabb);
            if (hits.empty()) continue;
            // A moving trigger stops where it first touched: only the contacts of that instant count.
            float first = 1;
            for (auto& h : hits) first = std::min(first, h.t);
            bool moving = std::fabs(move.x) + std::fabs(move.y) > 1e-7f;
            for (auto& h : hits) {
                if (moving && h.t > first + 1e-4f) continue;
                now.insert({std::min(f.serial, h.other), std::max(f.serial, h.other)});
            }
            if (moving && first < 1 && b.projectile) {
                Vec2 at = b.stepStart + move * first;
                b.body->SetTransform(toB2(at), 0);
                b.obj->transform().setPosition({at.x, at.y, b.synced.z});
                b.synced = b.obj->transform().position();
                b.version = b.obj->transform().chainVersion();
            }
        }
    }
    I.began.clear();
    for (auto& p : now)
        if (!I.touching.count(p)) I.began.insert(p);
    I.touching = std::move(now);
}

void PhysicsWorld::settle() {
    Impl& I = *impl_;
    I.compact();
    I.discover();
    I.syncBodies();
    for (Impl::Body* bp : I.order)
        if (bp->moved && Impl::isMover(*bp)) I.pushOutOfStill(*bp);
    I.separateMovers(true);
    for (Impl::Body* bp : I.order) bp->moved = false;
}

void PhysicsWorld::dispatchTriggers() {
    Impl& I = *impl_;
    auto began = I.began;
    I.began.clear();
    for (auto& [sa, sb] : began) {
        auto ia = I.bySerial.find(sa), ib = I.bySerial.find(sb);
        if (ia == I.bySerial.end() || ib == I.bySerial.end()) continue;
        BoxCollider2D* a = ia->second;
        BoxCollider2D* b = ib->second;
        GameObject* oa = a->gameObject();
        GameObject* ob = b->gameObject();
        std::uint64_t ida = oa->id(), idb = ob->id();
        auto deliver = [&](GameObject* self, std::uint64_t selfId, BoxCollider2D* selfCol, GameObject* other,
                           std::uint64_t otherId) {
            if (!Engine::get().alive(selfId) || !Engine::get().alive(otherId)) return;
            if (!self->activeInHierarchy() || !selfCol->enabled()) return;
            for (std::size_t k = 0; k < self->components().size(); ++k) {
                auto* s = dynamic_cast<Script*>(self->components()[k].get());
                if (s && s->enabled() && s->started()) s->OnTriggerEnter2D(other);
                if (!Engine::get().alive(selfId)) return;
            }
        };
        deliver(oa, ida, a, ob, idb);
        if (I.bySerial.count(sb) && I.bySerial.count(sa)) deliver(ob, idb, b, oa, ida);
    }
}

// The ray meets the boxes as they were built for (skin included): Box2D's own ray cast meets only
// a box's core, so it would slip through the seam between two touching tiles and miss a box that
// holds the ray's start. A box around the start is met at distance 0.
RaycastHit PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask, bool hitTriggers) {
    Impl& I = *impl_;
    Vec2 d = direction.normalized();
    RaycastHit best;
    if ((d.x == 0 && d.y == 0) || maxDistance <= 0) return best;
    Vec2 end = origin + d * maxDistance;
    b2AABB aabb;
    aabb.lowerBound = toB2({std::min(origin.x, end.x), std::min(origin.y, end.y)});
    aabb.upperBound = toB2({std::max(origin.x, end.x), std::max(origin.y, end.y)});
    struct Query : b2QueryCallback {
        Impl* I; std::uint16_t mask; bool triggers; Vec2 o, d; float maxD;
        BoxCollider2D* col = nullptr; float t = 0; std::uint64_t serial = 0;
        bool ReportFixture(b2Fixture* fx) override {
            std::uint64_t s = fx->GetUserData().pointer;
            auto it = I->bySerial.find(s);
            if (it == I->bySerial.end()) return true;
            BoxCollider2D* c = it->second;
            if (!(c->category & mask) || (!triggers && c->isTrigger) || !c->enabled()) return true;
            Impl::Body* b = I->bodyOf(c->gameObject());
            if (!b || !b->body) return true;
            for (auto& f : b->fixes) {
                if (f.serial != s || !f.fixture) continue;
                Box box = I->boxOf(f, fromB2(b->body->GetPosition()));
                // Slab test against the whole box.
                float t0 = 0, t1 = maxD;
                const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, bc[2] = {box.c.x, box.c.y}, bh[2] = {box.h.x, box.h.y};
                bool hit = true;
                for (int k = 0; k < 2 && hit; ++k) {
                    float lo = bc[k] - bh[k], hi = bc[k] + bh[k];
                    if (std::fabs(dc[k]) < 1e-9f) {
                        if (oc[k] < lo || oc[k] > hi) hit = false;
                        continue;
                    }
                    float ta = (lo - oc[k]) / dc[k], tb = (hi - oc[k]) / dc[k];
                    if (ta > tb) std::swap(ta, tb);
                    t0 = std::max(t0, ta);
                    t1 = std::min(t1, tb);
                    if (t0 > t1) hit = false;
                }
                if (!hit) continue;
                if (!col || t0 < t - 1e-6f || (std::fabs(t0 - t) <= 1e-6f && s < serial)) { col = c; t = t0; serial = s; }
            }
            return true;
        }
    } q;
    q.I = &I; q.mask = mask; q.triggers = hitTriggers; q.o = origin; q.d = d; q.maxD = maxDistance;
    I.world.QueryAABB(&q, aabb);
    if (q.col) {
        best.collider = q.col;
        best.distance = q.t;
        best.point = origin + d * q.t;
    }
    return best;
}

std::vector<BoxCollider2D*> PhysicsWorld::overlapBox(Vec2 center, Vec2 halfExtents, std::uint16_t mask) {
    Impl& I = *impl_;
    I.compact();
    I.discover();
    std::vector<BoxCollider2D*> out;
    Box q{center, halfExtents};
    for (Impl::Body* bp : I.order) {
        Impl::Body& b = *bp;
        I.syncFixtures(b);
        if (!b.body) continue;
        Vec3 p = b.obj->transform().position();
        for (auto& f : b.fixes)
            if (f.fixture && (f.col->category & mask) && overlaps(q, I.boxOf(f, {p.x, p.y}))) out.push_back(f.col);
    }
    return out;
}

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
