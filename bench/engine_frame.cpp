// One headless frame of a world shaped like a crowded stage (20 tanks set by position, 40 flying
// shells, 1,000 wall pieces), beside a plain loop over flat arrays doing the same motions and hits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vocabulary/collision_layers.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace {
constexpr int kTanks = 20, kShells = 40, kWalls = 1000;
constexpr float kTile = 0.24f;

// Drives a tank back and forth by position steps, as the tanks' own steps do.
class Shuttle : public Script {
public:
    float dir = 1;
    int frame = 0;
    void Update() override {
        if (++frame % 60 == 0) dir = -dir;
        Vec3 p = transform().position();
        transform().setPosition({p.x + 0.03f * dir, p.y, 0});
    }
};

// Keeps a shell flying inside the field, turning it round at the edges.
class Bouncer : public Script {
public:
    void Update() override {
        auto* rb = gameObject()->GetComponent<Rigidbody2D>();
        Vec3 p = transform().position();
        Vec2 v = rb->velocity();
        if ((p.x > 3 && v.x > 0) || (p.x < -3 && v.x < 0)) rb->setVelocity({-v.x, v.y});
        if ((p.y > 3 && v.y > 0) || (p.y < -3 && v.y < 0)) rb->setVelocity({v.x, -v.y});
    }
};

// Rows of brick pieces, 40 to a row, with a lane one tank wide between each two rows.
Vec2 wallSpot(int i) {
    int col = i % 40, row = i / 40;
    return {(col - 20) * kTile, row * 3 * kTile - 9.0f};
}
// Tanks drive to and fro in the lanes, touching the rows above and below.
Vec2 tankSpot(int i) { return {(i % 4 - 2) * 2.0f, (i / 4 * 5 + 2) * 3 * kTile - 9.0f + 1.5f * kTile}; }
Vec2 shellSpot(int i) { return {(i % 8 - 4) * 0.7f + 0.05f, (i / 8 - 2.5f) * 0.9f}; }

// The walls' rows stand on a grid of quarter tiles, as a battle's map does.
constexpr float kCell = kTile / 4;
const Vec2 kGridOrigin{-20 * kTile - kTile / 2, -9.0f - kTile / 2};
constexpr int kGridColumns = 40 * 4, kGridRows = (kWalls / 40) * 3 * 4;

void buildWorld() {
    Engine::get().Reset();
    Engine::get().physics().setGrid(kGridOrigin, kCell, kGridColumns, kGridRows);
    for (int i = 0; i < kWalls; ++i) {
        GameObject* w = CreateObject("brick");
        w->tag = "Brick";
        Vec2 p = wallSpot(i);
        w->transform().setPosition({p.x, p.y, 0});
        auto* c = w->AddComponent<BoxCollider2D>();
        c->setSize({kTile, kTile});
        c->setCategory(Layer::Wall);
    }
    for (int i = 0; i < kTanks; ++i) {
        GameObject* t = CreateObject("tank");
        Vec2 p = tankSpot(i);
        t->transform().setPosition({p.x, p.y, 0});
        t->AddComponent<Rigidbody2D>();
        auto* c = t->AddComponent<BoxCollider2D>();
        c->setSize({0.47f, 0.47f});
        c->setCategory(Layer::EnemyTank);
        t->AddComponent<Shuttle>()->dir = i % 2 ? 1.0f : -1.0f;
        Engine::get().Awaken(t);
    }
    for (int i = 0; i < kShells; ++i) {
        GameObject* s = CreateObject("shell");
        Vec2 p = shellSpot(i);
        s->transform().setPosition({p.x, p.y, 0});
        auto* rb = s->AddComponent<Rigidbody2D>();
        rb->setVelocity(i % 2 ? Vec2{6, 0} : Vec2{0, -6});
        auto* c = s->AddComponent<BoxCollider2D>();
        c->setSize({0.08f, 0.08f});
        c->setTrigger(true);
        c->setCategory(Layer::PlayerShell);
        c->setMask(Layer::EnemyTank);  // flies over the walls so that it lives on
        s->AddComponent<Bouncer>();
        Engine::get().Awaken(s);
    }
    Engine::get().Frame(1.0f / 30);
}

void BM_EngineFrame(benchmark::State& state) {
    buildWorld();
    for (auto _ : state) Engine::get().Frame(1.0f / 30);
    Engine::get().Reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

// The same motions and hits in a plain loop over flat arrays, as fast as it can be written: the
// walls as a grid of flags, each tank set by its step and put back on its lane's face when it
// came into a wall, each shell moved and turned at the field's edges and tested against every
// tank. Two steps of 1/60 s make one frame at 30 frames a second.
void BM_FlatArrays(benchmark::State& state) {
    std::vector<unsigned char> wall(static_cast<std::size_t>(kGridColumns * kGridRows), 0);
    auto cellOf = [](float v, float o) { return static_cast<int>(std::floor((v - o) / kCell)); };
    for (int i = 0; i < kWalls; ++i) {
        Vec2 p = wallSpot(i);
        int c0 = cellOf(p.x - kTile / 2 + kCell / 2, kGridOrigin.x), r0 = cellOf(p.y - kTile / 2 + kCell / 2, kGridOrigin.y);
        for (int r = r0; r < r0 + 4; ++r)
            for (int c = c0; c < c0 + 4; ++c) wall[static_cast<std::size_t>(r * kGridColumns + c)] = 1;
    }
    auto blocked = [&](float x, float y, float h) {
        int c0 = std::max(cellOf(x - h + 1e-4f, kGridOrigin.x), 0), c1 = std::min(cellOf(x + h - 1e-4f, kGridOrigin.x), kGridColumns - 1);
        int r0 = std::max(cellOf(y - h + 1e-4f, kGridOrigin.y), 0), r1 = std::min(cellOf(y + h - 1e-4f, kGridOrigin.y), kGridRows - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (wall[static_cast<std::size_t>(r * kGridColumns + c)]) return true;
        return false;
    };
    std::vector<float> tx(kTanks), ty(kTanks), sx(kShells), sy(kShells), vx(kShells), vy(kShells);
    for (int i = 0; i < kTanks; ++i) tx[i] = tankSpot(i).x, ty[i] = tankSpot(i).y;
    for (int i = 0; i < kShells; ++i) {
        sx[i] = shellSpot(i).x, sy[i] = shellSpot(i).y;
        vx[i] = i % 2 ? 6.0f : 0.0f, vy[i] = i % 2 ? 0.0f : -6.0f;
    }
    int frame = 0, hits = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kTanks; ++i) {
            float dir = ((frame / 60) % 2 == 0) == (i % 2 == 0) ? -1.0f : 1.0f;
            float x = tx[i] + 0.03f * dir;
            if (!blocked(x, ty[i], 0.235f)) tx[i] = x;
        }
        for (int step = 0; step < 2; ++step)
            for (int i = 0; i < kShells; ++i) {
                if ((sx[i] > 3 && vx[i] > 0) || (sx[i] < -3 && vx[i] < 0)) vx[i] = -vx[i];
                if ((sy[i] > 3 && vy[i] > 0) || (sy[i] < -3 && vy[i] < 0)) vy[i] = -vy[i];
                sx[i] += vx[i] / 60, sy[i] += vy[i] / 60;
                for (int k = 0; k < kTanks; ++k)
                    if (std::fabs(sx[i] - tx[k]) < 0.275f && std::fabs(sy[i] - ty[k]) < 0.275f) ++hits;
            }
        benchmark::DoNotOptimize(hits);
        benchmark::DoNotOptimize(tx.data());
    }
}
BENCHMARK(BM_FlatArrays)->Unit(benchmark::kMillisecond);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double engine = reporter.ms["BM_EngineFrame"], flat = reporter.ms["BM_FlatArrays"];
    if (engine > 0 && flat > 0)
        std::printf("engine frame: %.4f ms; a plain loop over flat arrays doing the same motions and hits: %.4f ms; "
                    "ratio %.1fx\n",
                    engine, flat, engine / flat);
    return 0;
}
