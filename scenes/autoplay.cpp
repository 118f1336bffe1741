#include "scenes/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "flow/progress_keys.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "stage/game_manager.h"
#include "terrain/tiles.h"

namespace {
bool drawn(GameObject* o) {
    auto* r = o->GetComponent<SpriteRenderer>();
    return r && r->enabled();
}
Vec2 xy(GameObject* o) {
    Vec3 p = o->transform().position();
    return {p.x, p.y};
}
const char* sideOf(Vec2 d) {
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x > 0 ? "RIGHT" : "LEFT";
    return d.y > 0 ? "UP" : "DOWN";
}
Vec2 unitOf(const std::string& side) {
    if (side == "UP") return {0, 1};
    if (side == "DOWN") return {0, -1};
    if (side == "LEFT") return {-1, 0};
    return {1, 0};
}
}  // namespace

Vec2 Autoplay::cornerWorld(int c, int r) const { return {(c - width / 2.0f) * tile, (height / 2.0f - r) * tile}; }

char Autoplay::cell(const Seen& s, int col, int row) const {
    if (col < 0 || row < 0 || col >= width || row >= height) return 'R';
    return s.cells[static_cast<std::size_t>(row * width + col)];
}

// Cost of standing at a tile corner: the 2 x 2 tiles around it must be open or breakable.
int Autoplay::cost(const Seen& s, int c, int r) const {
    int total = 1;
    for (int dr = -1; dr <= 0; ++dr)
        for (int dc = -1; dc <= 0; ++dc) {
            char k = cell(s, c + dc, r + dr);
            if (k == 'R' || k == 'W' || k == 'H') return -1;
            if (k == 'B') total += 3;  // shot through on the way
        }
    return total;
}

Autoplay::Seen Autoplay::look() const {
    Seen s;
    s.cells.assign(static_cast<std::size_t>(width * height), '.');
    auto mark = [&](Vec2 p, char k) {
        int col = static_cast<int>(std::floor(p.x / tile + width / 2.0f));
        int row = static_cast<int>(std::floor(height / 2.0f - p.y / tile));
        if (col >= 0 && row >= 0 && col < width && row < height) s.cells[static_cast<std::size_t>(row * width + col)] = k;
    };
    for (GameObject* o : Engine::get().objects()) {
        if (!o->activeInHierarchy()) continue;
        if (o->tag == "Brick") mark(xy(o), 'B');
        else if (o->tag == "Rock") mark(xy(o), 'R');
        else if (o->GetComponent<Sea>()) mark(xy(o), 'W');
        else if (o->tag == "MainHouse") { s.base = xy(o); s.haveBase = true; }
        else if (o->tag == "Player" && o->name == "Player") {
            s.me = xy(o);
            s.alive = drawn(o);
            Vec3 f = o->transform().worldLinear() * Vec3{0, 1, 0};
            s.front = {std::round(f.x), std::round(f.y)};
        } else if (o->tag == "Bot" && drawn(o)) {
            s.enemies.push_back(xy(o));
        } else if (auto* c = o->GetComponent<BoxCollider2D>(); c && c->category == Layer::EnemyShell && drawn(o)) {
            if (auto* rb = o->GetComponent<Rigidbody2D>()) s.shells.push_back({xy(o), rb->velocity().normalized()});
        }
    }
    if (s.haveBase)  // the base's ground counts as a wall for the tank's paths
        for (float dx = -0.3f; dx <= 0.31f; dx += 0.12f)
            for (float dy = -0.24f; dy <= 0.25f; dy += 0.12f) mark({s.base.x + dx, s.base.y + dy}, 'H');
    return s;
}

// No rock or water between two points of one row or column (bricks break under fire).
bool Autoplay::lineClear(const Seen& s, Vec2 a, Vec2 b) const {
    float dist = (b - a).length();
    Vec2 d = (b - a).normalized();
    for (float t = tile / 2; t < dist; t += tile / 2) {
        Vec2 p = a + d * t;
        int col = static_cast<int>(std::floor(p.x / tile + width / 2.0f));
        int row = static_cast<int>(std::floor(height / 2.0f - p.y / tile));
        char k = cell(s, col, row);
        if (k == 'R' || k == 'H') return false;
    }
    return true;
}

std::string Autoplay::plan(const Seen& s, bool& fire) {
    fire = false;
    if (!s.alive) return "";
    const float align = tile * 0.6f;

    // Shells coming straight at the tank: step aside.
    for (auto& [p, v] : s.shells) {
        Vec2 to = s.me - p;
        if (to.length() > 2.2f) continue;
        bool sameColumn = std::fabs(to.x) < tile * 1.2f && std::fabs(v.y) > 0.5f && to.y * v.y > 0;
        bool sameRow = std::fabs(to.y) < tile * 1.2f && std::fabs(v.x) > 0.5f && to.x * v.x > 0;
        if (!sameColumn && !sameRow) continue;
        // Shoot back along the line when facing it; otherwise dodge across it.
        Vec2 back{-v.x, -v.y};
        if (std::round(back.x) == s.front.x && std::round(back.y) == s.front.y) { fire = true; return ""; }
        const char* dodge = sameColumn ? (to.x >= 0 ? "RIGHT" : "LEFT") : (to.y >= 0 ? "UP" : "DOWN");
        fire = true;
        return dodge;
    }

    // Enemies, those near the base first.
    std::vector<Vec2> targets = s.enemies;
    std::sort(targets.begin(), targets.end(), [&](Vec2 a, Vec2 b) {
        float da = (a - s.me).length() - (s.haveBase && (a - s.base).length() < 2.0f ? 4.0f : 0.0f);
        float db = (b - s.me).length() - (s.haveBase && (b - s.base).length() < 2.0f ? 4.0f : 0.0f);
        return da < db;
    });
    for (Vec2 e : targets) {
        Vec2 to = e - s.me;
        bool column = std::fabs(to.x) < align, row = std::fabs(to.y) < align;
        if (!column && !row) continue;
        if (!lineClear(s, s.me, e)) continue;
        // Never fire along a line that passes the base first.
        if (s.haveBase) {
            Vec2 tb = s.base - s.me;
            Vec2 dir = unitOf(sideOf(to));
            float along = tb.x * dir.x + tb.y * dir.y;
            float across = std::fabs(tb.x * dir.y - tb.y * dir.x);
            if (along > 0 && along < to.length() && across < 0.5f) continue;
        }
        std::string side = sideOf(to);
        Vec2 u = unitOf(side);
        fire = true;
        if (u.x == s.front.x && u.y == s.front.y) return "";  // facing it: stand and shoot
        return side;
    }

    // Otherwise drive to the nearest place in line with a target, over the tile-corner grid.
    if (targets.empty()) return "";
    int sc = static_cast<int>(std::lround(s.me.x / tile + width / 2.0f));
    int sr = static_cast<int>(std::lround(height / 2.0f - s.me.y / tile));
    const int n = (width + 1) * (height + 1);
    std::vector<int> dist(static_cast<std::size_t>(n), std::numeric_limits<int>::max()), prev(static_cast<std::size_t>(n), -1);
    auto id = [&](int c, int r) { return r * (width + 1) + c; };
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    if (sc < 1 || sr < 1 || sc >= width || sr >= height) return "";
    dist[static_cast<std::size_t>(id(sc, sr))] = 0;
    open.push({0, id(sc, sr)});
    int goal = -1;
    Vec2 t0 = targets.front();
    while (!open.empty()) {
        auto [d, k] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(k)]) continue;
        int c = k % (width + 1), r = k / (width + 1);
        Vec2 w = cornerWorld(c, r);
        if ((std::fabs(w.x - t0.x) < align || std::fabs(w.y - t0.y) < align) && lineClear(s, w, t0) && k != id(sc, sr)) {
            goal = k;
            break;
        }
        const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
        for (int i = 0; i < 4; ++i) {
            int nc = c + dc[i], nr = r + dr[i];
            if (nc < 1 || nr < 1 || nc >= width || nr >= height) continue;
            int step = cost(s, nc, nr);
            if (step < 0) continue;
            int nk = id(nc, nr);
            if (d + step < dist[static_cast<std::size_t>(nk)]) {
                dist[static_cast<std::size_t>(nk)] = d + step;
                prev[static_cast<std::size_t>(nk)] = k;
                open.push({d + step, nk});
            }
        }
    }
    if (goal < 0) return "";
    int k = goal;
    while (prev[static_cast<std::size_t>(k)] != id(sc, sr) && prev[static_cast<std::size_t>(k)] >= 0) k = prev[static_cast<std::size_t>(k)];
    Vec2 next = cornerWorld(k % (width + 1), k / (width + 1));
    std::string side = sideOf(next - s.me);
    // Fire on the move when a brick stands in the way.
    Vec2 u = unitOf(side);
    Vec2 ahead = s.me + u * (tile * 1.5f);
    int col = static_cast<int>(std::floor(ahead.x / tile + width / 2.0f));
    int row = static_cast<int>(std::floor(height / 2.0f - ahead.y / tile));
    fire = cell(s, col, row) == 'B' || cell(s, col + (u.y != 0 ? -1 : 0), row + (u.x != 0 ? -1 : 0)) == 'B';
    return side;
}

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
    gm_ = FindObjectOfType<GameManager>();
    if (gm_) lives_ = gm_->playerLive;
}

void Autoplay::report() {
    if (!gm_ || reported_) return;
    if (gm_->playerLive < lives_) livesLost_ += lives_ - gm_->playerLive;
    lives_ = gm_->playerLive;
    if (!gm_->isGameOver) return;
    reported_ = true;
    int kills = gm_->numOfBot_1_killed + gm_->numOfBot_2_killed + gm_->numOfBot_3_killed + gm_->numOfBot_4_killed;
    char line[200];
    std::snprintf(line, sizeof line, "Autoplay result: stage=%d won=%d time=%.1f livesLost=%d kills=%d",
                  PlayerPrefs::GetInt(Keys::LevelPicked), PlayerPrefs::GetString(Keys::IsGameSuccess) == "TRUE" ? 1 : 0,
                  Time::time(), livesLost_, kills);
    Debug::Log(line);
}

void Autoplay::Update() {
    ++frame_;
    report();
    if (turnFrames_ > 0) {  // a short press turns the tank in place; then let go
        if (--turnFrames_ == 0) steer("");
        return;
    }
    if (frame_ % 3 != 0) return;
    Seen s = look();
    bool fire = false;
    std::string want = plan(s, fire);
    setFire(fire);
    if (!want.empty() && fire && s.alive) {
        Vec2 u = unitOf(want);
        bool facing = u.x == s.front.x && u.y == s.front.y;
        // Aiming at a target in line: turn in place rather than drive toward it.
        if (!facing && steer_.empty() && !s.enemies.empty()) {
            steer(want);
            turnFrames_ = 1;
            return;
        }
    }
    steer(want);
}

void Autoplay::OnDestroy() {
    if (!steer_.empty()) VirtualControls::joystick("release");
    if (fire_) VirtualControls::fire(false);
}
