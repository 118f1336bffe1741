// The physics layer's questions: ray casts and the colliders in a box.
#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;
using Impl = PhysicsWorld::Impl;

// The ray meets the boxes as they were built for (skin included): Box2D's own ray cast meets only
// a box's core, so it would slip through the seam between two touching tiles and miss a box that
// holds the ray's start. A box around the start is met at distance 0. The ray walks Box2D's
// broad phase, cut short at the nearest box met so far, so a long ray costs what its first few
// boxes cost, not every box along the whole way.
RaycastHit PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask, bool hitTriggers) {
    Impl& I = *impl_;
    Vec2 d = direction.normalized();
    RaycastHit best;
    if ((d.x == 0 && d.y == 0) || maxDistance <= 0) return best;
    struct Walk {
        const b2BroadPhase* broadPhase;
        std::uint16_t mask; bool triggers; Vec2 o, d; float maxD;
        BoxCollider2D* col = nullptr; float t = 0; std::uint64_t serial = 0;
        float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            Impl::Fix* f = Impl::fixOf(proxy->fixture);
            BoxCollider2D* c = f->col;
            if (!(c->category & mask) || (!triggers && c->isTrigger) || !c->enabled()) return input.maxFraction;
            float t0 = rayEntry(o, d, maxD, Impl::boxOf(*f, Impl::bodyPos(*f->owner)));
            if (t0 < 0) return input.maxFraction;
            if (!col || t0 < t - 1e-6f || (std::fabs(t0 - t) <= 1e-6f && f->serial < serial)) {
                col = c;
                t = t0;
                serial = f->serial;
            }
            // Boxes entered up to a hair beyond the nearest are still looked at, for the tie.
            return std::min(input.maxFraction, (t + 2e-6f) / maxD);
        }
    } walk;
    walk.broadPhase = &I.world.GetContactManager().m_broadPhase;
    walk.mask = mask; walk.triggers = hitTriggers; walk.o = origin; walk.d = d; walk.maxD = maxDistance;
    b2RayCastInput input;
    input.p1 = toB2(origin);
    input.p2 = toB2(origin + d * maxDistance);
    input.maxFraction = 1;
    walk.broadPhase->RayCast(&walk, input);
    // The boxes of shells and tanks are not in the broad phase.
    for (Impl::Body* s : I.offTree) {
        if (!Impl::inPlay(*s)) continue;
        Vec2 at = Impl::bodyPos(*s);
        for (auto& f : s->fixes) {
            if (!f->live || f->fixture || (!hitTriggers && f->col->isTrigger)) continue;
            if (!(f->col->category & mask) || !f->col->enabled()) continue;
            float t0 = rayEntry(origin, d, maxDistance, Impl::boxOf(*f, at));
            if (t0 < 0) continue;
            if (!walk.col || t0 < walk.t - 1e-6f || (std::fabs(t0 - walk.t) <= 1e-6f && f->serial < walk.serial)) {
                walk.col = f->col;
                walk.t = t0;
                walk.serial = f->serial;
            }
        }
    }
    if (walk.col) {
        best.collider = walk.col;
        best.distance = walk.t;
        best.point = origin + d * walk.t;
    }
    return best;
}

namespace {
bool holds(const b2AABB& outer, const b2AABB& inner) {
    return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
           inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}
}  // namespace

const Impl::NearList& Impl::nearTree(Fix& f, const b2AABB& q, const b2AABB& wider) {
    NearList& n = f.near;
    if (n.version == treeVersion && holds(n.area, q)) return n;
    n.boxes.clear();
    n.area = wider;
    n.version = treeVersion;
    struct Look {
        const b2BroadPhase* broadPhase;
        Fix* self;
        bool QueryCallback(int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            Fix* other = fixOf(proxy->fixture);
            if (other != self && other->owner != self->owner) self->near.boxes.push_back({other, broadPhase->GetFatAABB(proxyId)});
            return true;
        }
    } look{&world.GetContactManager().m_broadPhase, &f};
    look.broadPhase->Query(&look, wider);
    return n;
}

std::vector<BoxCollider2D*> PhysicsWorld::overlapBox(Vec2 center, Vec2 halfExtents, std::uint16_t mask) {
    Impl& I = *impl_;
    I.compact();
    I.discover();
    std::vector<BoxCollider2D*> out;
    Box q{center, halfExtents};
    for (Impl::Body* bp : I.order) {
        Impl::Body& b = *bp;
        if (b.gone) continue;
        I.syncFixtures(b);
        Vec3 p = b.obj->transform().position();
        Vec2 at = b.still ? Vec2{0, 0} : Vec2{p.x, p.y};
        for (auto& f : b.fixes)
            if (f->live && (f->col->category & mask) && overlaps(q, Impl::boxOf(*f, at))) out.push_back(f->col);
    }
    return out;
}
