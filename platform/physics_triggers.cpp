// The physics layer's trigger contacts: each trigger area is swept over the path it moved in a
// step, over the cells it crossed, the flat list and the moving boxes, and a pair that did not
// overlap in the last step and does now begins a contact, told to both objects' scripts.
#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/engine.h"
#include "platform/physics_world.h"

using namespace physics_boxes;
using Impl = PhysicsWorld::Impl;

namespace {
constexpr float kFarClear = 1e-3f;  // world units, far above a box test's rounding
}

const Impl::AreaKind& Impl::areasMeeting(std::uint16_t category, std::uint16_t mask) {
    for (std::size_t k = 0; k < areaKindCount; ++k)
        if (areaKinds[k].category == category && areaKinds[k].mask == mask) return areaKinds[k];
    if (areaKindCount == areaKinds.size()) areaKinds.push_back({});
    AreaKind& kind = areaKinds[areaKindCount++];
    kind.category = category;
    kind.mask = mask;
    fillBlocks(kind.meeting, [&](const Area& a) { return (category & a.mask) && (a.category & mask); });
    return kind;
}

void Impl::moveArea(std::size_t area, const Box& box) {
    sweepAreas[area].box = box;
    // Rare (a shell stopped), so every kind of this step is scanned for its copy.
    for (std::size_t k = 0; k < areaKindCount; ++k) {
        AreaBlocks& kind = areaKinds[k].meeting;
        for (std::size_t j = 0; j < kind.count; ++j)
            if (kind.areas[j] == static_cast<int>(area)) {
                kind.cx[j] = box.c.x;
                kind.cy[j] = box.c.y;
                kind.hx[j] = box.h.x;
                kind.hy[j] = box.h.y;
            }
    }
}

void Impl::sweepTriggers() {
    std::vector<Pair>& now = sweepPairs;
    now.clear();
    std::vector<Hit>& hits = sweepHits;
    // The moving boxes where they stand now; a shell stopped below moves its entry too.
    sweepAreas.clear();
    areaColliders.clear();
    rayKindCount = 0;
    std::uint16_t areaCategories = 0;
    // A moving body is in play when it has an entry (firstArea).
    for (Body* s : moving) {
        s->firstArea = -1;
        Vec2 at = bodyPos(*s);
        for (auto& of : s->colliders)
            if (of->live) {
                if (s->firstArea < 0) s->firstArea = static_cast<int>(sweepAreas.size());
                areaColliders.push_back(of.get());
                sweepAreas.push_back({s, of->serial, of->category, of->mask, boxOf(*of, at)});
                areaCategories |= of->category;
            }
    }
    areaKindCount = 0;
    for (Body* bp : polled) {
        Body& b = *bp;
        if (!b.hasTrigger) continue;
        if (!b.still && b.firstArea < 0) continue;  // out of play
        for (auto& fp : b.colliders) {
            Collider& f = *fp;
            if (!f.live || !f.trigger) continue;
            Vec2 end = b.still ? Vec2{0, 0} : Vec2{b.synced.x, b.synced.y};
            // Only a body made of trigger areas alone (a shell) is swept and stopped at its first
            // touch; a tank's meeting area goes where the push and the parting put the tank.
            Vec2 move = b.projectile ? end - b.stepStart : Vec2{0, 0};
            Box start = boxOf(f, b.projectile ? b.stepStart : end);
            Box fin = boxOf(f, end);
            Box swept{{(start.c.x + fin.c.x) / 2, (start.c.y + fin.c.y) / 2},
                      {f.half.x + std::fabs(move.x) / 2, f.half.y + std::fabs(move.y) / 2}};
            hits.clear();
            if (f.mask & stillCategories) {
                forStill(swept, kFarClear, [&](const Collider& other) {
                    if (other.owner == f.owner || !meets(f, other)) return;
                    float t = timeOfImpact(start, move, boxOf(other));
                    if (t >= 0) hits.push_back({other.serial, t});
                });
            }
            // The moving boxes whose categories meet it, one by one from their flat copy.
            if (f.mask & areaCategories) {
                const AreaBlocks& kind = areasMeeting(f.category, f.mask).meeting;
                std::size_t n = kind.count;
                if (nearAreas.size() < n) nearAreas.resize(n);
                // First the areas not far clear of the swept box (no impact, whatever the
                // rounding, for the others), written without a branch; then the rest on those.
                std::size_t found = 0;
                for (std::size_t j = 0; j < n; j += kBlock) {
                    int far[kBlock];
                    for (std::size_t k = 0; k < kBlock; ++k)
                        far[k] = static_cast<int>(std::fabs(kind.cx[j + k] - swept.c.x) > kind.hx[j + k] + swept.h.x + kFarClear) |
                                 static_cast<int>(std::fabs(kind.cy[j + k] - swept.c.y) > kind.hy[j + k] + swept.h.y + kFarClear);
                    // Most blocks are far clear of it altogether.
                    if (far[0] & far[1] & far[2] & far[3]) continue;
                    for (std::size_t k = 0; k < kBlock; ++k) {
                        nearAreas[found] = kind.areas[j + k];
                        found += static_cast<std::size_t>(1 - far[k]);
                    }
                }
                for (std::size_t q = 0; q < found; ++q) {
                    const Area& a = sweepAreas[static_cast<std::size_t>(nearAreas[q])];
                    if (a.body == &b) continue;
                    float t = timeOfImpact(start, move, a.box);
                    if (t >= 0) hits.push_back({a.serial, t});
                }
            }
            if (hits.empty()) continue;
            // A moving trigger stops where it first touched: only the contacts of that instant count.
            float first = 1;
            for (auto& h : hits) first = std::min(first, h.t);
            bool flew = std::fabs(move.x) + std::fabs(move.y) > 1e-7f;
            for (auto& h : hits) {
                if (flew && h.t > first + 1e-4f) continue;
                now.emplace_back(std::min(f.serial, h.other), std::max(f.serial, h.other));
            }
            if (flew && first < 1 && b.projectile) {
                Vec2 at = b.stepStart + move * first;
                b.at = at;
                b.obj->transform().setPosition({at.x, at.y, b.synced.z});
                b.synced = b.obj->transform().position();
                b.version = b.obj->transform().chainVersion();
                if (b.firstArea >= 0) {
                    Vec2 stopped = bodyPos(b);
                    for (auto k = static_cast<std::size_t>(b.firstArea); k < sweepAreas.size() && sweepAreas[k].body == &b; ++k)
                        for (auto& of : b.colliders)
                            if (of->serial == sweepAreas[k].serial) moveArea(k, boxOf(*of, stopped));
                }
            }
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    began.clear();
    std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(), std::back_inserter(began));
    std::swap(touching, now);
}

void Impl::dispatchTriggers() {
    auto pairs = began;
    began.clear();
    for (auto& [sa, sb] : pairs) {
        auto ia = bySerial.find(sa), ib = bySerial.find(sb);
        if (ia == bySerial.end() || ib == bySerial.end()) continue;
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
                auto* s = self->components()[k]->as<Script>();
                if (s && s->enabled() && s->started()) s->OnTriggerEnter2D(other);
                if (!Engine::get().alive(selfId)) return;
            }
        };
        deliver(oa, ida, a, ob, idb);
        if (bySerial.count(sb) && bySerial.count(sa)) deliver(ob, idb, b, oa, ida);
    }
}
