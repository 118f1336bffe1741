#include "autoplay/autoplay_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "autoplay/autoplay_danger.h"

namespace autoplay {
namespace {
constexpr float kNever = std::numeric_limits<float>::max();
constexpr int kDc[] = {1, -1, 0, 0}, kDr[] = {0, 0, 1, -1};
}  // namespace

// Corners next to an enemy tank: driven through only at a price.
void Planner::markOccupied(const View& v) {
    occupied_.assign(static_cast<std::size_t>(cw_ * (v.height + 1)), 0);
    for (const SeenTank& e : v.enemies) {
        int c0 = static_cast<int>(std::lround(e.at.x)), r0 = static_cast<int>(std::lround(e.at.y));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (c0 + dc >= 0 && r0 + dr >= 0 && c0 + dc <= v.width && r0 + dr <= v.height)
                    occupied_[static_cast<std::size_t>(id(c0 + dc, r0 + dr))] = 1;
    }
}

// Places in line with each enemy tank with a shot at it, those threatening the base first.
void Planner::listHunts(const View& v) {
    const float bu = v.base.x, bv = v.base.y;
    for (const SeenTank& e : v.enemies) {
        // Enemies in the base's column or rows come first, the closer to it the sooner.
        float threat = 0;
        if (v.haveBase) {
            if (std::fabs(e.at.x - bu) <= 3.5f && e.at.y < bv) threat = std::max(4.0f, 16.0f - 0.6f * (bv - e.at.y));
            if (std::fabs(e.at.y - bv) <= 3.0f) threat = std::max(threat, std::max(4.0f, 16.0f - 0.6f * std::fabs(e.at.x - bu)));
            if (threat > 0 && same(e.front, axisOf(v.base - e.at))) threat += 6;
        }
        int ec = static_cast<int>(std::lround(e.at.x)), er = static_cast<int>(std::lround(e.at.y));
        for (int i = 0; i < 4; ++i) {
            Vec2 out{static_cast<float>(kDc[i]), static_cast<float>(kDr[i])};
            const Vec2 dir = out * -1.0f;
            for (int k = 2; k <= 14; ++k) {
                int c = ec + kDc[i] * k, r = er + kDr[i] * k;
                int bricks = 0;
                if (!v.passable(c, r, bricks)) break;
                const ShellPath& shot = shells_.path(c, r, dir);
                bool reaches = shot.clear >= static_cast<float>(k) - 1.0f;
                if (!reaches && (shot.through < static_cast<float>(k) - 1.0f && shot.clearStop != 'B')) break;  // rock or base first
                if (!shot.safe()) break;
                // Behind it is safest, and stays in line while it drives on; in front of it is its line of fire.
                float facing = same(e.front, out) ? 6.0f : same(e.front, dir) ? -3.0f : 0.0f;
                // Far from the base is far from where the tank is needed.
                float away = v.haveBase ? std::max(0.0f, std::fabs(static_cast<float>(c) - bu) + std::fabs(static_cast<float>(r) - bv) - 10.0f) : 0.0f;
                float extra = (reaches ? 0.0f : 2.5f * static_cast<float>(std::max(shot.bricks, 1))) +
                              (k > 8 ? 0.3f * static_cast<float>(k - 8) : 0.0f) - threat + (threat > 0 ? 0.0f : facing) + 0.5f * away;
                goals_.push_back({c, r, extra, "hunt", false});
            }
        }
    }
}

// The places worth going to, in the order they are weighed: hunts, the item, guard posts.
void Planner::listGoals(const View& v) {
    goals_.clear();
    listHunts(v);
    if (v.haveItem) {
        int ic = static_cast<int>(std::lround(v.item.x)), ir = static_cast<int>(std::lround(v.item.y));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) goals_.push_back({ic + dc, ir + dr, -14.0f, "item", true});
    }
    if (v.haveBase) {
        // Guard posts beside the base's wall, looking up its column and along its rows.
        int bc = static_cast<int>(std::lround(v.base.x)), br = static_cast<int>(std::lround(v.base.y));
        float wait = v.enemies.empty() ? 0.0f : 45.0f;
        const int posts[][2] = {{-5, -3}, {5, -3}, {-5, 0}, {5, 0}, {-2, -5}, {2, -5}};
        for (auto& p : posts) goals_.push_back({bc + p[0], br + p[1], wait, "guard", false});
    }
}

// The goals the search may reach (the tank's own corner, or one a tank can stand on), each corner
// with the least cost on top of its way among its goals (apart for the goals wanted only near).
void Planner::markWanted(const View& v) {
    wanted_.assign(occupied_.size(), -1);
    wantedList_.clear();
    for (const Goal& g : goals_) {
        if (g.c < 0 || g.r < 0 || g.c > v.width || g.r > v.height) continue;
        int bricks = 0;
        int k = id(g.c, g.r);
        if (k != start_ && !v.passable(g.c, g.r, bricks)) continue;
        int& at = wanted_[static_cast<std::size_t>(k)];
        if (at < 0) {
            at = static_cast<int>(wantedList_.size());
            wantedList_.push_back({k, g.c, g.r, kNever, kNever, false});
        }
        Wanted& w = wantedList_[static_cast<std::size_t>(at)];
        float& extra = g.nearOnly ? w.nearExtra : w.extra;
        extra = std::min(extra, g.extra);
    }
    // For the search's stop, each with its least extra and the least its way can cost: each step
    // costs at least 1 and the last one is onto the goal, so no way to a goal costs less than its
    // distance along the grid less one, plus the step onto it.
    unsettled_.clear();
    for (std::size_t i = 0; i < wantedList_.size(); ++i) {
        const int node = wantedList_[i].node;
        const int steps = std::abs(wantedList_[i].c - sc_) + std::abs(wantedList_[i].r - sr_);
        const float floor = steps == 0 ? 0.0f : static_cast<float>(steps - 1) + stepOnto(static_cast<std::size_t>(node));
        unsettled_.push_back({std::min(wantedList_[i].extra, wantedList_[i].nearExtra), floor, static_cast<int>(i)});
    }
}

// A goal corner reached at cost d: the best goal so far may now be cheaper.
void Planner::reachWanted(int k, float d) {
    int at = wanted_[static_cast<std::size_t>(k)];
    if (at < 0) return;
    Wanted& w = wantedList_[static_cast<std::size_t>(at)];
    w.reached = true;
    if (w.extra != kNever) bestSoFar_ = std::min(bestSoFar_, d + w.extra);
    if (w.nearExtra != kNever && d < 22) bestSoFar_ = std::min(bestSoFar_, d + w.nearExtra);
}

// Every corner still open costs at least `floor`: no goal not yet reached can beat the best one
// reached (the choice takes the first of equal costs, so only a strictly dearer one is left out).
// A goal reached, or whose cheapest conceivable way is already dearer than the best, is out for
// good, as the best only gets cheaper. Before any goal is reached the search goes on.
bool Planner::goalsSettled(float floor) {
    if (bestSoFar_ == kNever) return false;
    bool settled = true;
    std::size_t kept = 0;
    for (const Unsettled& u : unsettled_) {
        if (wantedList_[static_cast<std::size_t>(u.at)].reached || u.floor + u.extra > bestSoFar_) continue;
        unsettled_[kept++] = u;
        if (!(floor + u.extra > bestSoFar_)) settled = false;
    }
    unsettled_.resize(kept);
    return settled;
}

int Planner::settle(int k, float d) {
    // Settled corners are ones a tank stands on (or the tank's own), never on the grid's rim, so
    // each neighbour is one corner over; a neighbour on the rim is no place to stand.
    const int next[] = {k + 1, k - 1, k + cw_, k - cw_};
    int pushed = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t nk = static_cast<std::size_t>(next[i]);
        // The step's cost is worked out only for the corners the search comes to.
        if (!inside_[nk] || (*stand_)[nk] < 0) continue;
        float step = stepOnto(nk);
        if (k == start_ && i == blockedStep_) step += 12.0f;
        if (d + step < dist_[nk]) {
            dist_[nk] = d + step;
            prev_[nk] = k;
            const std::size_t bucket = static_cast<std::size_t>(d + step);
            if (bucket >= buckets_.size()) buckets_.resize(bucket + 1);
            lastBucket_ = std::max(lastBucket_, bucket);
            buckets_[bucket].push_back({d + step, next[i]});
            ++pushed;
        }
    }
    return pushed;
}

// Cheapest ways from the tank's corner, corner by corner in order of cost, until no goal left
// can be the best.
void Planner::searchWays(const std::string& blockedSide) {
    const std::size_t n = occupied_.size();
    blockedStep_ = -1;
    for (int i = 0; i < 4; ++i)
        if (!blockedSide.empty() && blockedSide == sideOf({static_cast<float>(kDc[i]), static_cast<float>(kDr[i])})) blockedStep_ = i;
    dist_.assign(n, kNever);
    prev_.assign(n, -1);
    dist_[static_cast<std::size_t>(start_)] = 0;
    if (buckets_.empty()) buckets_.resize(64);
    buckets_[0].push_back({0.0f, start_});
    lastBucket_ = 0;
    std::size_t open = 1, b = 0;
    bestSoFar_ = kNever;
    for (; open > 0; ++b) {
        if (buckets_[b].empty()) continue;
        if (stopEarly && goalsSettled(static_cast<float>(b))) break;
        std::sort(buckets_[b].begin(), buckets_[b].end());
        // Settling adds to later buckets only, and may make the list of them longer.
        for (std::size_t i = 0; i < buckets_[b].size(); ++i) {
            const Entry e = buckets_[b][i];
            --open;
            if (e.first > dist_[static_cast<std::size_t>(e.second)]) continue;  // a cheaper way came later
            open += settle(e.second, e.first);
            reachWanted(e.second, e.first);
        }
        buckets_[b].clear();
    }
    for (; b <= lastBucket_; ++b) buckets_[b].clear();
}

float Planner::reach(int c, int r) const {
    if (c < 0 || r < 0 || c > cw_ - 1 || r > rows_ - 1) return kNever;
    return dist_[static_cast<std::size_t>(id(c, r))];
}

int Planner::bestGoal(const char*& kind) const {
    int goal = -1;
    float goalCost = kNever;
    kind = "none";
    for (const Goal& g : goals_) {
        float d = reach(g.c, g.r);
        if (d == kNever || (g.nearOnly && !(d < 22))) continue;
        if (d + g.extra < goalCost) { goalCost = d + g.extra; goal = id(g.c, g.r); kind = g.kind; }
    }
    return goal;
}

int Planner::evade(const View& v, int goal, const char*& kind) {
    if (goal != start_ || fear_ * danger_[static_cast<std::size_t>(goal)] <= 4.0f) return goal;
    float calm = danger_[static_cast<std::size_t>(goal)];
    for (int i = 0; i < 4; ++i) {
        int bricks = 0;
        int nc = sc_ + kDc[i], nr = sr_ + kDr[i];
        if (!v.passable(nc, nr, bricks) || bricks > 0 || occupied_[static_cast<std::size_t>(id(nc, nr))]) continue;
        if (danger_[static_cast<std::size_t>(id(nc, nr))] < calm - 0.5f) { calm = danger_[static_cast<std::size_t>(id(nc, nr))]; goal = id(nc, nr); }
    }
    if (goal != start_) {
        prev_[static_cast<std::size_t>(goal)] = start_;
        kind = "evade";
    }
    return goal;
}

Plan Planner::firstStep(const View& v, int goal, Plan p) const {
    int k = goal;
    while (prev_[static_cast<std::size_t>(k)] != start_ && prev_[static_cast<std::size_t>(k)] >= 0) k = prev_[static_cast<std::size_t>(k)];
    Vec2 next{static_cast<float>(k % cw_), static_cast<float>(k / cw_)};
    Vec2 dir = next - Vec2{static_cast<float>(sc_), static_cast<float>(sr_)};
    p.side = sideOf(dir);
    // Bricks in the way are shot open, when the shot cannot reach the base.
    int bricks = 0;
    v.passable(k % cw_, k / cw_, bricks);
    if (bricks > 0 && same(v.front, dir) && safeToFire(v, v.me, dir) && danger_[static_cast<std::size_t>(start_)] < 1.0f) p.fire = true;
    return p;
}

Plan Planner::plan(const View& v, const std::vector<Vec2>& spawnsSeen, const std::string& blockedSide, int frame) {
    Plan p;
    if (cw_ != v.width + 1 || rows_ != v.height + 1 || inside_.empty()) {
        cw_ = v.width + 1;
        rows_ = v.height + 1;
        inside_.assign(static_cast<std::size_t>(cw_ * rows_), 0);
        for (int r = 1; r < v.height; ++r)
            for (int c = 1; c < v.width; ++c) inside_[static_cast<std::size_t>(id(c, r))] = 1;
    }
    sc_ = static_cast<int>(std::lround(v.me.x));
    sr_ = static_cast<int>(std::lround(v.me.y));
    if (sc_ < 1 || sr_ < 1 || sc_ >= v.width || sr_ >= v.height) return p;
    start_ = id(sc_, sr_);
    dangerMap_.mark(v, spawnsSeen, danger_);
    fear_ = v.shielded ? 0.0f : 6.0f;  // a shielded tank ignores lines of fire
    markOccupied(v);
    stand_ = &v.stand;
    shells_.use(v);
    listGoals(v);
    markWanted(v);
    searchWays(blockedSide);
    int goal = bestGoal(p.why);
    if (goal < 0) return p;
    goal = evade(v, goal, p.why);
    p.goal = goal;
    if (goal == start_) {
        // At the post: face up, where the enemies come from, and wait.
        if (v.enemies.empty() && !same(v.front, {0, -1})) p.side = frame % 2 ? "UP" : "";
        return p;
    }
    return firstStep(v, goal, p);
}

}  // namespace autoplay
