// The physics layer's parting of bodies: a tank pushed out of the walls it was set into while time
// stands still, and two tanks that overlap parted without either going into a wall.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/physics_world.h"

using namespace physics_boxes;
using Impl = PhysicsWorld::Impl;

// Calls fn(box) for every still solid box that the solid box f meets and that overlaps or touches
// the area a, in the order of forStill: those of the cells under it, then those of the flat list.
// A still body stands at the origin, so a box is read from its collider or its copy in looseBoxes
// without going to its body.
template <class Fn>
void Impl::forStillSolids(const Collider& f, const Box& a, Fn fn) {
    forStillInCells(a, 0, [&](const Collider& o) {
        if (o.trigger || !meets(f, o)) return;
        Box ob = boxOf(o, {0, 0});
        if (near(a, ob, 0)) fn(ob);
    });
    for (const LooseBox& o : looseBoxes)
        if (!o.trigger && (f.category & o.mask) && (o.category & f.mask) && near(a, o.box, 0)) fn(o.box);
}

// How far, up to `want`, a body at p may move along axis k (0 x, 1 y) in direction s (+1 or
// -1) before one of its solid boxes touches a still solid box it meets. A box beside the way
// that the body only grazes (as a body resting against a wall does) is not in the way.
float Impl::room(Body& b, Vec2 p, int k, float s, float want) {
    constexpr float kGraze = 0.005f;
    float free = want;
    for (const Collider* fp : b.solids) {
        const Collider& f = *fp;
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
// overlap, and returns how far it went. When both overlaps are the same (the game's places and
// steps are whole hundredths on a grid of whole hundredths, so a tank that comes onto a corner
// often meets it so), the body slides across the way it came rather than being turned back: a
// tank a step off a lane that drives into the corner of a wall goes round it.
Vec2 Impl::pushOutOfStill(Body& b) {
    Vec2 total{};
    for (int pass = 0; pass < 4; ++pass) {
        bool pushed = false;
        for (const Collider* fp : b.solids) {
            const Collider& f = *fp;
            Vec2 p = bodyPos(b);
            Vec2 shift{};
            forStillSolids(f, boxOf(f, p), [&](const Box& o) {
                Box a = boxOf(f, p + shift);
                float ox = a.h.x + o.h.x - std::fabs(a.c.x - o.c.x), oy = a.h.y + o.h.y - std::fabs(a.c.y - o.c.y);
                if (ox <= kTouch || oy <= kTouch) return;
                bool acrossX = std::fabs(ox - oy) <= kTouch ? std::fabs(b.lastMove.x) < std::fabs(b.lastMove.y) : ox < oy;
                if (acrossX) shift.x += a.c.x < o.c.x ? -ox : ox;
                else shift.y += a.c.y < o.c.y ? -oy : oy;
            });
            if (shift.x != 0 || shift.y != 0) {
                place(b, p + shift);
                total = total + shift;
                pushed = true;
            }
        }
        if (!pushed) return total;
    }
    return total;
}

// Parts overlapping pairs of moving solid bodies (of which at least one is marked moved, when
// onlyMoved). Of the two axes it takes the one that parts them with the least travel, each body
// going its share by mass (the heavier less) but never further than the room before it, the
// other taking up what one cannot; when neither axis parts them fully, the one that parts them
// most. So a pair never ends deeper inside a wall, the map's edge or water than it was.
void Impl::separateMovers(bool onlyMoved) {
    movers.clear();
    for (Body* bp : polled)
        if (isMover(*bp)) movers.push_back(bp);
    if (!onlyMoved && standsAsSettled()) return;
    // Each mover's solid boxes as one box, so that pairs far apart cost a comparison each.
    outlines.resize(movers.size());
    auto outlineOf = [](const Body& b) {
        Vec2 p = bodyPos(b), lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (const Collider* f : b.solids) {
            Box x = boxOf(*f, p);
            lo = {std::min(lo.x, x.c.x - x.h.x), std::min(lo.y, x.c.y - x.h.y)};
            hi = {std::max(hi.x, x.c.x + x.h.x), std::max(hi.y, x.c.y + x.h.y)};
        }
        return Box{{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2}};
    };
    for (std::size_t i = 0; i < movers.size(); ++i) outlines[i] = outlineOf(*movers[i]);
    // Pair (i, j) in the order i, then j; true when it was parted.
    auto tryPair = [&](std::size_t i, std::size_t j) {
        Body& A = *movers[i];
        Body& B = *movers[j];
        if (onlyMoved && !A.moved && !B.moved) return false;
        if (!overlaps(outlines[i], outlines[j]) || !partPair(A, B)) return false;
        A.moved = B.moved = true;
        outlines[i] = outlineOf(A);
        outlines[j] = outlineOf(B);
        return true;
    };
    const std::size_t n = movers.size();
    for (int pass = 0; pass < 8; ++pass) {
        bool any = false;
        if (findNearPairs()) {
            // Pairs are tried in the order of every pair, but only those that can overlap: while
            // two outlines stand as they were found, only a pair found near each other; once a
            // parting of this pass moved one of them, the pair whatever it is.
            const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
            std::uint64_t shifted = 0;  // the movers a parting of this pass moved
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i + 1; j < n; ++j) {
                    std::uint64_t may = (shifted >> i & 1) ? all : nearMasks[i] | shifted;
                    may &= all & (~std::uint64_t{0} << j);
                    if (!may) break;
                    j = static_cast<std::size_t>(std::countr_zero(may));
                    if (!tryPair(i, j)) continue;
                    any = true;
                    shifted |= std::uint64_t{1} << i | std::uint64_t{1} << j;
                }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i + 1; j < n; ++j) any = tryPair(i, j) || any;
        }
        if (!any) {
            if (!onlyMoved) keepSettled();
            return;
        }
    }
    settled.kept = false;
}

namespace {
bool sameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }
}  // namespace

bool Impl::standsAsSettled() const {
    if (!settled.kept || settled.solidChanges != solidChanges || settled.movers != movers) return false;
    for (std::size_t i = 0; i < movers.size(); ++i)
        if (!sameBits(&movers[i]->synced, &settled.places[i], sizeof(Vec3)) ||
            !sameBits(&movers[i]->rb->mass, &settled.masses[i], sizeof(float)))
            return false;
    return true;
}

void Impl::keepSettled() {
    settled.kept = true;
    settled.solidChanges = solidChanges;
    settled.movers = movers;
    settled.places.clear();
    settled.masses.clear();
    for (const Body* b : movers) {
        settled.places.push_back(b->synced);
        settled.masses.push_back(b->rb->mass);
    }
}

// For each mover i, the movers j > i whose outlines come within a hair of its own across x, as
// bits of nearMasks[i]: a sweep over the movers by their outlines' left sides, kept in that order
// from the last step so that sorting them again costs little. False, and no masks, when there
// are more movers than bits or an outline's side is not a number.
bool Impl::findNearPairs() {
    constexpr float kNear = 1e-3f;  // world units, far above the rounding of an outline's sides
    const std::size_t n = movers.size();
    if (n > 64) return false;
    left.resize(n);
    right.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        left[i] = outlines[i].c.x - outlines[i].h.x;
        right[i] = outlines[i].c.x + outlines[i].h.x;
        if (std::isnan(left[i]) || std::isnan(right[i])) return false;
    }
    if (byLeft.size() != n) {
        byLeft.resize(n);
        for (std::size_t i = 0; i < n; ++i) byLeft[i] = static_cast<int>(i);
    }
    for (std::size_t a = 1; a < n; ++a)
        for (std::size_t b = a; b > 0 && left[static_cast<std::size_t>(byLeft[b])] < left[static_cast<std::size_t>(byLeft[b - 1])]; --b)
            std::swap(byLeft[b], byLeft[b - 1]);
    nearMasks.assign(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
        auto i = static_cast<std::size_t>(byLeft[a]);
        for (std::size_t b = a + 1; b < n && left[static_cast<std::size_t>(byLeft[b])] <= right[i] + kNear; ++b) {
            auto j = static_cast<std::size_t>(byLeft[b]);
            if (i < j) nearMasks[i] |= std::uint64_t{1} << j;
            else nearMasks[j] |= std::uint64_t{1} << i;
        }
    }
    return true;
}

bool Impl::partPair(Body& A, Body& B) {
    for (const Collider* fixA : A.solids) {
        const Collider& fa = *fixA;
        for (const Collider* fixB : B.solids) {
            const Collider& fb = *fixB;
            if (!meets(fa, fb)) continue;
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
