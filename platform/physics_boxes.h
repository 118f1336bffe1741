// Axis-aligned boxes of the physics layer in world units and the tests between them.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace physics_boxes {
constexpr float kTouch = PhysicsWorld::kTouch;

struct Box { Vec2 c, h; };

inline bool overlaps(const Box& a, const Box& b) {
    return std::fabs(a.c.x - b.c.x) < a.h.x + b.h.x - kTouch && std::fabs(a.c.y - b.c.y) < a.h.y + b.h.y - kTouch;
}

// Overlapping or touching, within `margin`.
inline bool near(const Box& a, const Box& b, float margin) {
    return std::fabs(a.c.x - b.c.x) <= a.h.x + b.h.x + margin && std::fabs(a.c.y - b.c.y) <= a.h.y + b.h.y + margin;
}

// Earliest fraction t in [0, 1] of the move d at which box a first overlaps b; -1 when it never does.
inline float timeOfImpact(const Box& a, Vec2 d, const Box& b) {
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

// Distance along the ray (origin o, unit direction d) at which it enters box b, up to maxD; -1
// when it misses. A box around the origin is entered at 0.
inline float rayEntry(Vec2 o, Vec2 d, float maxD, const Box& b) {
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, bc[2] = {b.c.x, b.c.y}, bh[2] = {b.h.x, b.h.y};
    // An axis the ray runs across (every ray of the game runs along the other) rejects most boxes
    // without a division, so it is looked at first; it leaves the entry and exit as they are.
    for (int k = 0; k < 2; ++k)
        if (std::fabs(dc[k]) < 1e-9f && (oc[k] < bc[k] - bh[k] || oc[k] > bc[k] + bh[k])) return -1;
    float t0 = 0, t1 = maxD;
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(dc[k]) < 1e-9f) continue;
        float lo = bc[k] - bh[k], hi = bc[k] + bh[k];
        float ta = (lo - oc[k]) / dc[k], tb = (hi - oc[k]) / dc[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return -1;
    }
    return t0;
}
}  // namespace physics_boxes
