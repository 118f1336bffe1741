// The physics layer's questions: ray casts and the colliders in a box.
#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;
using Impl = PhysicsWorld::Impl;

namespace {
// The nearest collider met so far; a tie within a hair goes to the one taken in first.
struct Nearest {
    BoxCollider2D* col = nullptr;
    float t = 0;
    std::uint64_t serial = 0;
    void offer(const Impl::Collider& f, float t0) {
        if (t0 < 0) return;
        if (!col || t0 < t - 1e-6f || (std::fabs(t0 - t) <= 1e-6f && f.serial < serial)) {
            col = f.col;
            t = t0;
            serial = f.serial;
        }
    }
};

// The part [t0, t1] of the ray (origin o, unit direction d, up to maxD) inside box b; false when
// it misses the box.
bool clip(Vec2 o, Vec2 d, float maxD, const Box& b, float& t0, float& t1) {
    t0 = 0;
    t1 = maxD;
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, bc[2] = {b.c.x, b.c.y}, bh[2] = {b.h.x, b.h.y};
    for (int k = 0; k < 2; ++k) {
        float lo = bc[k] - bh[k], hi = bc[k] + bh[k];
        if (std::fabs(dc[k]) < 1e-9f) {
            if (oc[k] < lo || oc[k] > hi) return false;
            continue;
        }
        float ta = (lo - oc[k]) / dc[k], tb = (hi - oc[k]) / dc[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

const Impl::RayKind& Impl::areasSeenBy(std::uint16_t mask) {
    for (std::size_t k = 0; k < rayKindCount; ++k)
        if (rayKinds[k].mask == mask) return rayKinds[k];
    if (rayKindCount == rayKinds.size()) rayKinds.push_back({});
    RayKind& kind = rayKinds[rayKindCount++];
    kind.mask = mask;
    fillBlocks(kind.seen, [&](const Area& a) { return (a.category & mask) != 0; });
    return kind;
}

// The ray meets a box on its sides as well as inside, so it meets the seam between two touching
// tiles and a box that holds its start (at distance 0). Over the grid it walks the cells its path
// crosses, a cell's length at a time, and stops once it is past the nearest box met; the flat
// list is looked at one by one, and the moving boxes whose category is in its mask from the
// sweep's copy of them.
RaycastHit PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint16_t mask, bool hitTriggers) {
    Impl& I = *impl_;
    Vec2 d = direction.normalized();
    RaycastHit best;
    if ((d.x == 0 && d.y == 0) || maxDistance <= 0) return best;
    Nearest near;
    auto sees = [&](const Impl::Collider& f) {
        return f.live && (f.category & mask) && (hitTriggers || !f.trigger) && f.col->enabled();
    };
    auto look = [&](const Impl::Collider& f) {
        if (sees(f)) near.offer(f, rayEntry(origin, d, maxDistance, Impl::boxOf(f)));
    };
    for (const Impl::Collider* f : I.loose) look(*f);
    if (I.areasCurrent) {
        // The moving boxes its mask lets through, from the sweep's flat copy. A ray along an axis
        // first puts aside, four at a time, those beside it across (as rayEntry would); then
        // where each of the others lies, as that needs no look at the collider itself.
        const Impl::AreaBlocks& seen = I.areasSeenBy(mask).seen;
        bool alongX = std::fabs(d.y) < 1e-9f, alongY = std::fabs(d.x) < 1e-9f;
        float across = alongX ? origin.y : origin.x;
        const std::vector<float>& ac = alongX ? seen.cy : seen.cx;
        const std::vector<float>& ah = alongX ? seen.hy : seen.hx;
        for (std::size_t j = 0; j < seen.count; j += Impl::kBlock) {
            int beside[Impl::kBlock];
            for (std::size_t k = 0; k < Impl::kBlock; ++k)
                beside[k] = static_cast<int>(across < ac[j + k] - ah[j + k]) | static_cast<int>(across > ac[j + k] + ah[j + k]);
            if ((alongX || alongY) && (beside[0] & beside[1] & beside[2] & beside[3])) continue;
            for (std::size_t k = 0; k < Impl::kBlock; ++k) {
                int area = seen.areas[j + k];
                if (area < 0 || ((alongX || alongY) && beside[k])) continue;
                auto i = static_cast<std::size_t>(area);
                float t = rayEntry(origin, d, maxDistance, I.sweepAreas[i].box);
                if (t >= 0 && sees(*I.areaColliders[i])) near.offer(*I.areaColliders[i], t);
            }
        }
    } else {
        for (const Impl::Body* s : I.moving)
            for (const auto& f : s->colliders) look(*f);
    }
    const auto& g = I.cells;
    float enter = 0, leave = 0;
    Vec2 lo = g.origin();
    float cell = g.cell();
    Box all{{lo.x + cell * static_cast<float>(g.columns()) / 2, lo.y + cell * static_cast<float>(g.rows()) / 2},
            {cell * static_cast<float>(g.columns()) / 2, cell * static_cast<float>(g.rows()) / 2}};
    if (g.on() && clip(origin, d, maxDistance, all, enter, leave)) {
        // A ray along a cell line looks at the cells on both sides of it.
        constexpr float kLine = 1e-4f;
        ++I.look;
        auto lookOnce = [&](Impl::Collider* f) {
            if (f->seen == I.look) return;
            f->seen = I.look;
            look(*f);
        };
        Vec2 a = origin + d * enter, b = origin + d * leave;
        Box path{{(a.x + b.x) / 2, (a.y + b.y) / 2}, {std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2}};
        if (d.x == 0 || d.y == 0) {
            // Along an axis (every ray of the game): the one or two lines of cells under the
            // path, cell after cell outward, until past the nearest box met.
            physics_grid::Block k = g.under(path, kLine);
            bool alongX = d.y == 0;
            float sign = alongX ? d.x : d.y;
            int from = alongX ? (sign > 0 ? k.c0 : k.c1 - 1) : (sign > 0 ? k.r0 : k.r1 - 1);
            int to = alongX ? (sign > 0 ? k.c1 : k.c0 - 1) : (sign > 0 ? k.r1 : k.r0 - 1);
            int stepBy = sign > 0 ? 1 : -1;
            float o = alongX ? origin.x - lo.x : origin.y - lo.y;
            // Empty cells are passed over by the grid's bits: they hold nothing to meet, and the
            // near side only grows outward, so the walk stops where it would have.
            int lineFrom = alongX ? k.r0 : k.c0, lineTo = alongX ? k.r1 : k.c1;
            for (int i = from; !k.empty() && i != to; i += stepBy) {
                int next = to;
                for (int line = lineFrom; line < lineTo; ++line) {
                    int held = g.nextHeld(alongX, line, i, stepBy, to);
                    next = stepBy > 0 ? std::min(next, held) : std::max(next, held);
                }
                if (next == to) break;
                i = next;
                float nearSide = (sign > 0 ? static_cast<float>(i) * cell - o : o - static_cast<float>(i + 1) * cell);
                if (near.col && nearSide > near.t + 2e-6f) break;
                if (alongX)
                    for (int r = k.r0; r < k.r1; ++r) g.forCell(i, r, lookOnce);
                else
                    for (int c = k.c0; c < k.c1; ++c) g.forCell(c, i, lookOnce);
            }
        } else {
            // Any other way: a cell's length of the path at a time.
            for (float t = enter; t <= leave; t += cell) {
                if (near.col && t > near.t + 2e-6f) break;
                float t1 = std::min(t + cell, leave);
                Vec2 p = origin + d * t, q = origin + d * t1;
                Box seg{{(p.x + q.x) / 2, (p.y + q.y) / 2}, {std::fabs(q.x - p.x) / 2, std::fabs(q.y - p.y) / 2}};
                g.forEach(g.under(seg, kLine), lookOnce);
            }
        }
    }
    if (near.col) {
        best.collider = near.col;
        best.distance = near.t;
        best.point = origin + d * near.t;
    }
    return best;
}

std::vector<BoxCollider2D*> PhysicsWorld::overlapBox(Vec2 center, Vec2 halfExtents, std::uint16_t mask) {
    Impl& I = *impl_;
    I.areasCurrent = false;
    I.compact();
    I.discover();
    std::vector<BoxCollider2D*> out;
    Box q{center, halfExtents};
    for (Impl::Body* bp : I.order) {
        Impl::Body& b = *bp;
        if (b.gone) continue;
        I.syncColliders(b);
        Vec3 p = b.obj->transform().position();
        Vec2 at = b.still ? Vec2{0, 0} : Vec2{p.x, p.y};
        for (auto& f : b.colliders)
            if (f->live && (f->category & mask) && overlaps(q, Impl::boxOf(*f, at))) out.push_back(f->col);
    }
    return out;
}
