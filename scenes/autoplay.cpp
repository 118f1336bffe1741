#include "scenes/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <queue>

#include "flow/collision_layers.h"
#include "enemy/bot.h"
#include "flow/heading.h"
#include "flow/progress_keys.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "player/player.h"
#include "player/player_templates.h"
#include "stage/game_manager.h"
#include "stage/itiem.h"
#include "terrain/tiles.h"

namespace {
// Shells and tanks meet when their centre lines are this close, in tiles: half a tank (0.23)
// and half a shell (0.03) over the tile's 0.24.
constexpr float kHitAcross = 1.05f;
// An enemy shell flies 6 units a second: 25 tiles.
constexpr float kEnemyShellTilesPerSecond = 6.0f / kTileSize;

bool drawn(GameObject* o) {
    auto* r = o->GetComponent<SpriteRenderer>();
    return r && r->enabled();
}

// The digit after a prefix in a sprite's name ("enemy3_l1_a" → 3), or `otherwise`.
int digitAfter(GameObject* o, const std::string& prefix, int otherwise) {
    auto* r = o->GetComponent<SpriteRenderer>();
    if (!r || r->sprite.compare(0, prefix.size(), prefix) != 0 || r->sprite.size() <= prefix.size()) return otherwise;
    char d = r->sprite[prefix.size()];
    return d >= '1' && d <= '9' ? d - '0' : otherwise;
}

const char* sideOf(Vec2 d) {
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0 ? "RIGHT" : "LEFT";
    return d.y > 0 ? "DOWN" : "UP";  // corner rows grow downwards
}
// A side as a step in corner rows, which grow downwards: the heading's y turned over; any other
// name is a step right.
Vec2 unitOf(const std::string& side) {
    if (!Heading::isHeading(side)) return {1, 0};
    Vec2 u = Heading::unit(side);
    return {u.x, -u.y};
}
bool same(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; }
// Along and across an axis-aligned direction.
float along(Vec2 p, Vec2 d) { return p.x * d.x + p.y * d.y; }
float across(Vec2 p, Vec2 d) { return d.x != 0 ? p.y : p.x; }
}  // namespace

// ---------------------------------------------------------------- seeing

char Autoplay::cell(const View& v, int col, int row) const {
    if (col < 0 || row < 0 || col >= width || row >= height) return 'E';
    return v.cells[static_cast<std::size_t>(row * width + col)];
}

// The base's wall ring and the base itself: never driven into, never fired at.
bool Autoplay::inBaseZone(const View& v, int col, int row) const { return cell(v, col, row) == 'X'; }

Autoplay::View Autoplay::look() {
    View v;
    auto toCorner = [&](GameObject* o) {
        Vec3 p = o->transform().position();
        return Vec2{p.x / tile + width / 2.0f, height / 2.0f - p.y / tile};
    };
    auto frontOf = [](GameObject* o) {
        Vec3 f = o->transform().worldLinear() * Vec3{0, 1, 0};
        return Vec2{std::round(f.x), -std::round(f.y)};
    };
    auto mark = [&](Vec2 c, char k) {
        int col = static_cast<int>(std::floor(c.x)), row = static_cast<int>(std::floor(c.y));
        if (col >= 0 && row >= 0 && col < width && row < height) v.cells[static_cast<std::size_t>(row * width + col)] = k;
    };
    // The map's tiles are learnt once; after that only whether each brick and rock still stands.
    GameObject* tilesRoot = tilesRoot_.get();
    if (!tilesRoot || !tilesKnown_) {
        ground_.assign(static_cast<std::size_t>(width * height), '.');
        tiles_.clear();
        if (tilesRoot)
            for (Transform* t : tilesRoot->transform().children()) {
                GameObject* o = t->gameObject();
                Vec2 c = toCorner(o);
                int col = static_cast<int>(std::floor(c.x)), row = static_cast<int>(std::floor(c.y));
                if (col < 0 || row < 0 || col >= width || row >= height) continue;
                std::size_t at = static_cast<std::size_t>(row * width + col);
                if (o->tag == "Brick") tiles_.push_back({o, at, 'B'});
                else if (o->tag == "Rock") tiles_.push_back({o, at, 'R'});
                else if (o->GetComponent<Sea>()) ground_[at] = 'W';
                else if (o->GetComponent<Forest>()) ground_[at] = 'F';
            }
        tilesKnown_ = tilesRoot != nullptr;
    }
    v.cells = ground_;
    for (const TileSeen& t : tiles_)
        if (GameObject* o = t.obj.get(); o && o->activeInHierarchy()) v.cells[t.at] = t.kind;
    std::vector<GameObject*> tanks;
    for (GameObject* o : Engine::get().objects()) {
        if (o->uiRect() || (tilesRoot && o->transform().parent() == &tilesRoot->transform())) continue;
        if (!o->activeInHierarchy()) continue;
        if (o->tag == "Brick") mark(toCorner(o), 'B');
        else if (o->tag == "Rock") mark(toCorner(o), 'R');
        else if (o->GetComponent<Sea>()) mark(toCorner(o), 'W');
        else if (o->GetComponent<Forest>()) mark(toCorner(o), 'F');
        else if (o->tag == "MainHouse") { v.base = toCorner(o); v.haveBase = true; }
        else if (o->tag == "Player" && o->name == "Player") {
            v.me = toCorner(o);
            v.alive = drawn(o);
            v.front = frontOf(o);
            v.level = digitAfter(o, "player_l", 1);
        } else if (o->tag == "Bot" && drawn(o)) {
            tanks.push_back(o);
        } else if (auto* r = o->GetComponent<SpriteRenderer>(); r && r->enabled() && r->sprite.compare(0, 6, "spawn_") == 0) {
            v.spawning.push_back(toCorner(o));
        } else if (o->GetComponent<Shield>()) {
            v.shielded = true;
        } else if (auto* c = o->GetComponent<BoxCollider2D>(); c && c->category == Layer::PlayerShell) {
            v.myShells.push_back(o->id());
        } else if (auto* c = o->GetComponent<BoxCollider2D>(); c && c->category == Layer::EnemyShell && drawn(o)) {
            if (auto* rb = o->GetComponent<Rigidbody2D>()) {
                Vec2 w = rb->velocity().normalized();
                if (w.length() > 0.5f) v.shells.push_back({toCorner(o), {std::round(w.x), -std::round(w.y)}});
            }
        } else if (o->GetComponent<Itiem>()) {
            Vec3 p = o->transform().position();
            if (std::fabs(p.x) < 500 && std::fabs(p.y) < 500) { v.item = toCorner(o); v.haveItem = true; }
        }
    }
    if (v.haveBase) {
        // The base's wall ring and the base itself, by the base's place (its pieces are not tiles).
        int bc = static_cast<int>(std::lround(v.base.x)), br = static_cast<int>(std::lround(v.base.y));
        for (int row = br - 2; row <= br + 1; ++row)
            for (int col = bc - 3; col <= bc + 2; ++col)
                if (col >= 0 && row >= 0 && col < width && row < height) v.cells[static_cast<std::size_t>(row * width + col)] = 'X';
    }
    // Where a tank can stand: per corner, -1, or the bricks it would have to shoot away.
    v.stand.assign(static_cast<std::size_t>((width + 1) * (height + 1)), -1);
    for (int r = 1; r < height; ++r)
        for (int c = 1; c < width; ++c) {
            int bricks = 0;
            bool ok = true;
            for (int dr = -1; dr <= 0 && ok; ++dr)
                for (int dc = -1; dc <= 0 && ok; ++dc) {
                    char k = v.cells[static_cast<std::size_t>((r + dr) * width + c + dc)];
                    if (k == 'W' || k == 'X' || (k == 'R' && v.level < 4)) ok = false;
                    else if (k == 'B' || k == 'R') ++bricks;
                }
            if (ok) v.stand[static_cast<std::size_t>(r * (width + 1) + c)] = static_cast<signed char>(bricks);
        }
    for (GameObject* o : tanks) {
        Vec2 at = toCorner(o);
        // A tank wholly under forest cannot be seen.
        int c = static_cast<int>(std::lround(at.x)), r = static_cast<int>(std::lround(at.y));
        if (cell(v, c - 1, r - 1) == 'F' && cell(v, c, r - 1) == 'F' && cell(v, c - 1, r) == 'F' && cell(v, c, r) == 'F') continue;
        v.enemies.push_back({at, frontOf(o), digitAfter(o, "enemy", 1)});
    }
    return v;
}

// ---------------------------------------------------------------- lines of fire

float Autoplay::shellStop(const View& v, Vec2 from, Vec2 dir, bool throughBricks, char& what, int* bricks) const {
    const bool horizontal = dir.x != 0;
    const int step = dir.x + dir.y > 0 ? 1 : -1;
    const float a = horizontal ? from.x : from.y, b = horizontal ? from.y : from.x;
    // The tiles under the shell's box across its line, and the first tile ahead along it.
    const int t1 = static_cast<int>(std::floor(b - 0.12f)), t2 = static_cast<int>(std::floor(b + 0.12f));
    int i = static_cast<int>(std::floor(a + 0.5f * static_cast<float>(step)));
    int count = 0;
    auto finish = [&](char k) {
        what = k;
        if (bricks) *bricks = count;
        float edge = step > 0 ? static_cast<float>(i) : static_cast<float>(i + 1);
        return std::max(0.0f, (edge - a) * static_cast<float>(step));
    };
    for (;; i += step) {
        bool brick = false;
        for (int t : {t1, t2}) {
            char k = horizontal ? cell(v, i, t) : cell(v, t, i);
            if (k == 'E' || k == 'X') return finish(k);
            if (k == 'R' && v.level < 4) return finish('R');
            if (k == 'B' || k == 'R') brick = true;
        }
        if (!brick) continue;
        if (!throughBricks) { count = 1; return finish('B'); }
        if (++count > 3) return finish('B');  // too deep to matter
    }
}

// A shot along this line, and any that follow it through the bricks it breaks, stays out of the
// base's wall.
bool Autoplay::safeToFire(const View& v, Vec2 from, Vec2 dir) const {
    char what = 0;
    shellStop(v, from, dir, true, what);
    return what != 'X';
}

// How much each tank-standing corner is covered by enemy guns and by shells in flight.
void Autoplay::markDanger(const View& v, std::vector<float>& danger) const {
    const int cw = width + 1;
    danger.assign(static_cast<std::size_t>(cw * (height + 1)), 0.0f);
    auto add = [&](int c, int r, float w) {
        if (c >= 0 && r >= 0 && c <= width && r <= height) danger[static_cast<std::size_t>(r * cw + c)] += w;
    };
    auto cover = [&](Vec2 from, Vec2 dir, float reach, float w, float nearBonus) {
        int c0 = static_cast<int>(std::lround(from.x)), r0 = static_cast<int>(std::lround(from.y));
        int dc = static_cast<int>(dir.x), dr = static_cast<int>(dir.y);
        for (int k = 1; k <= static_cast<int>(reach) + 1; ++k)
            for (int s = -1; s <= 1; ++s) {
                int c = c0 + dc * k + (dc == 0 ? s : 0), r = r0 + dr * k + (dr == 0 ? s : 0);
                add(c, r, w + (k < 6 ? nearBonus : 0));
            }
    };
    for (const SeenTank& e : v.enemies) {
        char what = 0;
        float reach = shellStop(v, e.at, e.front, false, what);
        float w = e.type == 3 ? 3.0f : e.type == 4 ? 2.0f : 1.5f;
        cover(e.at, e.front, reach, w, w);
        // It may turn: its close surroundings are a little warm.
        int c0 = static_cast<int>(std::lround(e.at.x)), r0 = static_cast<int>(std::lround(e.at.y));
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) add(c0 + dc, r0 + dr, 0.5f);
    }
    // Enemies enter at their spawn points and fire soon after.
    auto warm = [&](Vec2 at, float w) {
        int c0 = static_cast<int>(std::lround(at.x)), r0 = static_cast<int>(std::lround(at.y));
        for (int dr = -4; dr <= 4; ++dr)
            for (int dc = -4; dc <= 4; ++dc)
                if (std::abs(dc) <= 1 || std::abs(dr) <= 1 || std::abs(dc) + std::abs(dr) <= 4) add(c0 + dc, r0 + dr, w);
    };
    for (Vec2 p : spawnsSeen_) warm(p, 0.7f);
    for (Vec2 p : v.spawning) warm(p, 2.5f);
    for (const SeenShell& s : v.shells) {
        char what = 0;
        float reach = std::min(shellStop(v, s.at, s.dir, false, what), 0.6f * kEnemyShellTilesPerSecond);
        cover(s.at, s.dir, reach, 6.0f, 0.0f);
    }
}

// A tank may stand on corner (c, r) when its 2 x 2 tiles hold no rock, water or base; bricks on
// them are shot away on the way and counted.
bool Autoplay::passable(const View& v, int c, int r, int& bricks) const {
    bricks = 0;
    if (c < 1 || r < 1 || c >= width || r >= height) return false;
    int k = v.stand[static_cast<std::size_t>(r * (width + 1) + c)];
    if (k < 0) return false;
    bricks = k;
    return true;
}

// ---------------------------------------------------------------- deciding

bool Autoplay::shotReady(const View& v) const {
    int upgrades = std::clamp(v.level, 1, 4) - 1;
    float delay = PlayerTuning::kFireTimeDelay - Player::kFireDelayDropPerLevel * static_cast<float>(upgrades);
    return Time::time() - lastShot_ >= delay - 0.02;
}

std::string Autoplay::decide(const View& v, bool& fire) {
    fire = false;
    if (!v.alive) return "";

    // A shell coming at the tank. Dead on its line, it can be shot down; a tile off the line it
    // would pass a shell fired back, so the tank steps away from the line instead.
    const SeenShell* incoming = nullptr;
    float nearest = 16, offset = 0;
    for (const SeenShell& s : v.shells) {
        Vec2 to = v.me - s.at;
        float dist = along(to, s.dir);
        float off = across(to, s.dir) - across(Vec2{}, s.dir);
        if (dist <= 0 || dist > nearest || std::fabs(off) > kHitAcross + 0.1f) continue;
        char what = 0;
        if (shellStop(v, s.at, s.dir, false, what) < dist - 1.0f) continue;  // a wall takes it first
        incoming = &s;
        nearest = dist;
        offset = off;
    }
    if (incoming && !v.shielded) {
        Vec2 back = incoming->dir * -1.0f;
        int mc = static_cast<int>(std::lround(v.me.x)), mr = static_cast<int>(std::lround(v.me.y));
        auto freeStep = [&](Vec2 s, int steps) {
            for (int k = 1; k <= steps; ++k) {
                int b = 0;
                if (!passable(v, mc + k * static_cast<int>(s.x), mr + k * static_cast<int>(s.y), b) || b > 0) return false;
            }
            return true;
        };
        Vec2 sideA{back.y, back.x}, sideB{-back.y, -back.x};
        bool dead = std::fabs(offset) < 0.3f;
        if (!dead) {
            // Away from the line: the side the tank already leans to.
            Vec2 away = (offset * (sideA.x + sideA.y) > 0) ? sideA : sideB;
            if (freeStep(away, 1)) { why_ = "dodge"; return sideOf(away); }
        } else if (safeToFire(v, v.me, back) && (shotReady(v) || nearest < 8)) {
            fire = same(v.front, back);
            why_ = "shell";
            return fire ? "" : sideOf(back);
        } else {
            for (Vec2 s : {sideA, sideB})
                if (freeStep(s, 2)) { why_ = "dodge"; return sideOf(s); }
            if (safeToFire(v, v.me, back)) {
                fire = same(v.front, back);
                why_ = "shell";
                return fire ? "" : sideOf(back);
            }
        }
    }

    // An enemy tank in one of the tank's rows or columns with a clear shot: turn on it and fire.
    const SeenTank* target = nullptr;
    float best = -1e9f;
    Vec2 targetDir{};
    for (const SeenTank& e : v.enemies) {
        Vec2 to = e.at - v.me;
        Vec2 dir = std::fabs(to.x) > std::fabs(to.y) ? Vec2{to.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, to.y > 0 ? 1.0f : -1.0f};
        float dist = along(to, dir);
        if (std::fabs(across(to, dir)) > kHitAcross || dist < 1.0f) continue;
        char what = 0;
        if (shellStop(v, v.me, dir, false, what) < dist - 1.0f) continue;  // a wall stands between
        if (!safeToFire(v, v.me, dir)) continue;
        bool facingMe = same(e.front, dir * -1.0f);
        // A duel is taken only ready, facing it already, dead on its line (so that the shells
        // meet if both fire); from any other stance the tank gets out of its line instead.
        if (facingMe && !v.shielded && !(same(v.front, dir) && shotReady(v) && std::fabs(across(to, dir)) < 0.3f)) continue;
        float score = (facingMe ? 10.0f : 0.0f) - dist * 0.3f;
        if (score > best) { best = score; target = &e; targetDir = dir; }
    }
    // In the line of an enemy gun and not set to win the duel: out of its line, if there is room.
    for (const SeenTank& e : v.enemies) {
        if (v.shielded) break;
        if (target == &e) continue;
        Vec2 to = v.me - e.at;
        float dist = along(to, e.front), off = across(to, e.front);
        char what = 0;
        if (dist <= 0 || std::fabs(off) >= kHitAcross || shellStop(v, e.at, e.front, false, what) < dist - 1.0f) continue;
        Vec2 sideA{e.front.y, e.front.x}, sideB{-e.front.y, -e.front.x};
        if (off * (sideA.x + sideA.y) < 0) std::swap(sideA, sideB);  // lean away first
        int steps = std::fabs(off) < 0.3f ? 2 : 1;
        int mc = static_cast<int>(std::lround(v.me.x)), mr = static_cast<int>(std::lround(v.me.y));
        for (Vec2 s : {sideA, sideB}) {
            bool free = true;
            for (int k = 1; k <= steps && free; ++k) {
                int b = 0;
                free = passable(v, mc + k * static_cast<int>(s.x), mr + k * static_cast<int>(s.y), b) && b == 0;
            }
            if (free) { why_ = "sidestep"; return sideOf(s); }
        }
    }
    if (target) {
        // Fire only once turned: a shell leaves along the heading the tank has now.
        fire = same(v.front, targetDir);
        why_ = "target";
        return fire ? "" : sideOf(targetDir);
    }
    // The way to go is worked out again every few frames; the tank steps a tile in seven.
    if (frame_ - plannedAt_ >= 3) {
        plannedFire_ = false;
        planned_ = plan(v, plannedFire_);
        plannedWhy_ = why_;
        plannedAt_ = frame_;
    }
    why_ = plannedWhy_;
    fire = plannedFire_ && same(v.front, unitOf(planned_.empty() ? "UP" : planned_));
    return planned_;
}

std::string Autoplay::plan(const View& v, bool& fire) {
    const int cw = width + 1, n = cw * (height + 1);
    auto id = [&](int c, int r) { return r * cw + c; };
    int sc = static_cast<int>(std::lround(v.me.x)), sr = static_cast<int>(std::lround(v.me.y));
    if (sc < 1 || sr < 1 || sc >= width || sr >= height) return "";
    std::vector<float> danger;
    markDanger(v, danger);
    const float fear = v.shielded ? 0.0f : 6.0f;  // a shielded tank ignores lines of fire
    std::vector<char> occupied(static_cast<std::size_t>(n), 0);
    for (const SeenTank& e : v.enemies) {
        int c0 = static_cast<int>(std::lround(e.at.x)), r0 = static_cast<int>(std::lround(e.at.y));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (c0 + dc >= 0 && r0 + dr >= 0 && c0 + dc <= width && r0 + dr <= height) occupied[static_cast<std::size_t>(id(c0 + dc, r0 + dr))] = 1;
    }

    // Cheapest ways from the tank's corner to every corner.
    std::vector<float> dist(static_cast<std::size_t>(n), std::numeric_limits<float>::max());
    std::vector<int> prev(static_cast<std::size_t>(n), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    dist[static_cast<std::size_t>(id(sc, sr))] = 0;
    open.push({0, id(sc, sr)});
    const int dcs[] = {1, -1, 0, 0}, drs[] = {0, 0, 1, -1};
    while (!open.empty()) {
        auto [d, k] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(k)]) continue;
        int c = k % cw, r = k / cw;
        for (int i = 0; i < 4; ++i) {
            int nc = c + dcs[i], nr = r + drs[i];
            int bricks = 0;
            if (!passable(v, nc, nr, bricks)) continue;
            int nk = id(nc, nr);
            float step = 1.0f + 2.5f * static_cast<float>(bricks) + fear * danger[static_cast<std::size_t>(nk)] +
                         (occupied[static_cast<std::size_t>(nk)] ? 8.0f : 0.0f);
            if (k == id(sc, sr) && blockedFrames_ > 0 && blockedSide_ == sideOf({static_cast<float>(dcs[i]), static_cast<float>(drs[i])}))
                step += 12.0f;
            if (d + step < dist[static_cast<std::size_t>(nk)]) {
                dist[static_cast<std::size_t>(nk)] = d + step;
                prev[static_cast<std::size_t>(nk)] = k;
                open.push({d + step, nk});
            }
        }
    }
    auto reach = [&](int c, int r) {
        if (c < 0 || r < 0 || c > width || r > height) return std::numeric_limits<float>::max();
        return dist[static_cast<std::size_t>(id(c, r))];
    };

    // The places worth going to, each with its cost on top of the way there.
    int goal = -1;
    float goalCost = std::numeric_limits<float>::max();
    const char* goalKind = "none";
    auto consider = [&](int c, int r, float extra, const char* kind) {
        float d = reach(c, r);
        if (d == std::numeric_limits<float>::max()) return;
        if (d + extra < goalCost) { goalCost = d + extra; goal = id(c, r); goalKind = kind; }
    };
    float bu = v.base.x, bv = v.base.y;
    for (const SeenTank& e : v.enemies) {
        // Enemies in the base's column or rows come first, the closer to it the sooner.
        float threat = 0;
        if (v.haveBase) {
            if (std::fabs(e.at.x - bu) <= 3.5f && e.at.y < bv) threat = std::max(4.0f, 16.0f - 0.6f * (bv - e.at.y));
            if (std::fabs(e.at.y - bv) <= 3.0f) threat = std::max(threat, std::max(4.0f, 16.0f - 0.6f * std::fabs(e.at.x - bu)));
            Vec2 toBase = v.base - e.at;
            if (threat > 0 && same(e.front, std::fabs(toBase.x) > std::fabs(toBase.y) ? Vec2{toBase.x > 0 ? 1.0f : -1.0f, 0}
                                                                                        : Vec2{0, toBase.y > 0 ? 1.0f : -1.0f}))
                threat += 6;
        }
        int ec = static_cast<int>(std::lround(e.at.x)), er = static_cast<int>(std::lround(e.at.y));
        for (int i = 0; i < 4; ++i) {
            Vec2 out{static_cast<float>(dcs[i]), static_cast<float>(drs[i])};
            for (int k = 2; k <= 14; ++k) {
                int c = ec + dcs[i] * k, r = er + drs[i] * k;
                int bricks = 0;
                if (!passable(v, c, r, bricks)) {
                    if (bricks == 0) break;
                    continue;
                }
                Vec2 from{static_cast<float>(c), static_cast<float>(r)};
                Vec2 dir = out * -1.0f;
                char what = 0;
                int between = 0;
                float stop = shellStop(v, from, dir, true, what, &between);
                float clear = shellStop(v, from, dir, false, what);
                bool reaches = clear >= static_cast<float>(k) - 1.0f;
                if (!reaches && (stop < static_cast<float>(k) - 1.0f && what != 'B')) break;  // rock or base first
                if (!safeToFire(v, from, dir)) break;
                // Behind it is safest, and stays in line while it drives on; in front of it is its line of fire.
                float facing = same(e.front, out) ? 6.0f : same(e.front, dir) ? -3.0f : 0.0f;
                // Far from the base is far from where the tank is needed.
                float away = v.haveBase ? std::max(0.0f, std::fabs(static_cast<float>(c) - bu) + std::fabs(static_cast<float>(r) - bv) - 10.0f) : 0.0f;
                float extra = (reaches ? 0.0f : 2.5f * static_cast<float>(std::max(between, 1))) +
                              (k > 8 ? 0.3f * static_cast<float>(k - 8) : 0.0f) - threat + (threat > 0 ? 0.0f : facing) + 0.5f * away;
                consider(c, r, extra, "hunt");
            }
        }
    }
    if (v.haveItem) {
        int ic = static_cast<int>(std::lround(v.item.x)), ir = static_cast<int>(std::lround(v.item.y));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (reach(ic + dc, ir + dr) < 22) consider(ic + dc, ir + dr, -14.0f, "item");
    }
    if (v.haveBase) {
        // Guard posts beside the base's wall, looking up its column and along its rows.
        int bc = static_cast<int>(std::lround(bu)), br = static_cast<int>(std::lround(bv));
        float wait = v.enemies.empty() ? 0.0f : 45.0f;
        const int posts[][2] = {{-5, -3}, {5, -3}, {-5, 0}, {5, 0}, {-2, -5}, {2, -5}};
        for (auto& p : posts) consider(bc + p[0], br + p[1], wait, "guard");
    }
    why_ = goalKind;
    if (goal < 0) return "";
    if (goal == id(sc, sr) && fear * danger[static_cast<std::size_t>(goal)] > 4.0f) {
        // Standing in a line of fire: step to the safest neighbour.
        float calm = danger[static_cast<std::size_t>(goal)];
        for (int i = 0; i < 4; ++i) {
            int bricks = 0;
            int nc = sc + dcs[i], nr = sr + drs[i];
            if (!passable(v, nc, nr, bricks) || bricks > 0 || occupied[static_cast<std::size_t>(id(nc, nr))]) continue;
            if (danger[static_cast<std::size_t>(id(nc, nr))] < calm - 0.5f) { calm = danger[static_cast<std::size_t>(id(nc, nr))]; goal = id(nc, nr); }
        }
        if (goal != id(sc, sr)) {
            prev[static_cast<std::size_t>(goal)] = id(sc, sr);
            why_ = "evade";
        }
    }
    if (goal == id(sc, sr)) {
        // At the post: face up, where the enemies come from, and wait.
        if (v.enemies.empty() && !same(v.front, {0, -1})) return frame_ % 2 ? "UP" : "";
        return "";
    }
    int k = goal;
    while (prev[static_cast<std::size_t>(k)] != id(sc, sr) && prev[static_cast<std::size_t>(k)] >= 0) k = prev[static_cast<std::size_t>(k)];
    Vec2 next{static_cast<float>(k % cw), static_cast<float>(k / cw)};
    Vec2 dir = next - Vec2{static_cast<float>(sc), static_cast<float>(sr)};
    std::string side = sideOf(dir);
    // Bricks in the way are shot open, when the shot cannot reach the base.
    int bricks = 0;
    passable(v, k % cw, k / cw, bricks);
    if (bricks > 0 && same(v.front, dir) && safeToFire(v, v.me, dir) && danger[static_cast<std::size_t>(id(sc, sr))] < 1.0f) fire = true;
    return side;
}

// ---------------------------------------------------------------- acting

void Autoplay::steer(const std::string& side) {
    if (side == steer_) return;
    VirtualControls::joystick(side.empty() ? "release" : side);
    steer_ = side;
}

void Autoplay::setFire(bool on) {
    if (on == fire_) return;
    VirtualControls::fire(on);
    fire_ = on;
}

void Autoplay::Start() {
    tilesRoot_ = FindByName("Tiles");
    gm_ = FindObjectOfType<GameManager>();
    if (gm_) lives_ = gm_->playerLive;
    startTime_ = Time::time();
    trace_ = std::getenv("BRIGFORT_AUTOPLAY_TRACE") != nullptr;
}

void Autoplay::report() {
    if (!gm_ || reported_) return;
    if (gm_->playerLive < lives_) livesLost_ += lives_ - gm_->playerLive;
    lives_ = gm_->playerLive;
    bool outOfTime = Time::time() - startTime_ >= reportAfter;
    if (!gm_->isGameOver && !outOfTime) return;
    reported_ = true;
    int kills = gm_->numOfBot_1_killed + gm_->numOfBot_2_killed + gm_->numOfBot_3_killed + gm_->numOfBot_4_killed;
    char line[200];
    std::snprintf(line, sizeof line, "Autoplay result: stage=%d won=%d time=%.1f livesLost=%d kills=%d",
                  PlayerPrefs::GetInt(Keys::LevelPicked),
                  gm_->isGameOver && PlayerPrefs::GetString(Keys::IsGameSuccess) == "TRUE" ? 1 : 0,
                  Time::time() - startTime_, livesLost_, kills);
    Debug::Log(line);
}

void Autoplay::Update() {
    ++frame_;
    report();
    View v = look();
    // A move that makes no headway for a while is given up for a while.
    if (blockedFrames_ > 0) --blockedFrames_;
    if (!steer_.empty() && (v.me - lastPos_).length() < 0.02f) {
        if (++stillFrames_ > 20) {
            blockedSide_ = steer_;
            blockedFrames_ = 45;
            stillFrames_ = 0;
        }
    } else {
        stillFrames_ = 0;
    }
    lastPos_ = v.me;
    for (Vec2 p : v.spawning)
        if (std::none_of(spawnsSeen_.begin(), spawnsSeen_.end(), [&](Vec2 q) { return (q - p).length() < 1.5f; })) spawnsSeen_.push_back(p);
    for (std::uint64_t id : v.myShells)
        if (std::find(shellsSeen_.begin(), shellsSeen_.end(), id) == shellsSeen_.end()) lastShot_ = Time::time();
    shellsSeen_ = v.myShells;
    bool fire = false;
    why_ = "dead";
    std::string want = decide(v, fire);
    // Stuck against something: a shot may clear it, when it cannot reach the base.
    if (!fire && stillFrames_ > 10 && v.alive && safeToFire(v, v.me, v.front)) fire = true;
    setFire(fire);
    steer(want);
    if (trace_ && v.alive) {
        int exposed = 0;
        for (const SeenTank& e : v.enemies) {
            Vec2 to = v.me - e.at;
            char what = 0;
            if (along(to, e.front) > 0 && std::fabs(across(to, e.front)) < kHitAcross &&
                shellStop(v, e.at, e.front, false, what) >= along(to, e.front) - 1.0f)
                ++exposed;
        }
        char line[200];
        std::snprintf(line, sizeof line, "autoplay %ld at %.2f,%.2f front %.0f,%.0f steer %s fire %d (%s) enemies %zu shells %zu exposed %d ready %d shield %d",
                      Time::frameCount(), v.me.x, v.me.y, v.front.x, v.front.y, want.empty() ? "-" : want.c_str(), fire ? 1 : 0, why_,
                      v.enemies.size(), v.shells.size(), exposed, shotReady(v) ? 1 : 0, v.shielded ? 1 : 0);
        Debug::Log(line);
    }
}

void Autoplay::OnDestroy() {
    if (!steer_.empty()) VirtualControls::joystick("release");
    if (fire_) VirtualControls::fire(false);
}
