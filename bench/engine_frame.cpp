// One headless frame of a world shaped like a crowded stage (20 tanks set by position, 40 flying
// shells, 1,000 wall pieces), beside a bare Box2D world stepping the same bodies.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>

#include "flow/collision_layers.h"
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

void buildWorld() {
    Engine::get().Reset();
    for (int i = 0; i < kWalls; ++i) {
        GameObject* w = CreateObject("brick");
        w->tag = "Brick";
        Vec2 p = wallSpot(i);
        w->transform().setPosition({p.x, p.y, 0});
        auto* c = w->AddComponent<BoxCollider2D>();
        c->size = {kTile, kTile};
        c->category = Layer::Wall;
    }
    for (int i = 0; i < kTanks; ++i) {
        GameObject* t = CreateObject("tank");
        Vec2 p = tankSpot(i);
        t->transform().setPosition({p.x, p.y, 0});
        t->AddComponent<Rigidbody2D>();
        auto* c = t->AddComponent<BoxCollider2D>();
        c->size = {0.47f, 0.47f};
        c->category = Layer::EnemyTank;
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
        c->size = {0.08f, 0.08f};
        c->isTrigger = true;
        c->category = Layer::PlayerShell;
        c->mask = Layer::EnemyTank;  // flies over the walls so that it lives on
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

// The same bodies in a bare Box2D world: two steps of 1/60 s make one frame at 30 frames a second.
void BM_BareBox2D(benchmark::State& state) {
    const float s = PhysicsWorld::kScale;
    b2World world(b2Vec2(0, 0));
    world.SetContinuousPhysics(false);  // as the engine's world
    auto body = [&](b2BodyType type, Vec2 p, float half, bool sensor) {
        b2BodyDef def;
        def.type = type;
        def.position = {p.x * s, p.y * s};
        def.fixedRotation = true;
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(half * s, half * s);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = sensor;
        fd.density = 1;
        b->CreateFixture(&fd);
        return b;
    };
    for (int i = 0; i < kWalls; ++i) body(b2_staticBody, wallSpot(i), kTile / 2, false);
    std::vector<b2Body*> tanks, shells;
    for (int i = 0; i < kTanks; ++i) tanks.push_back(body(b2_dynamicBody, tankSpot(i), 0.235f, false));
    for (int i = 0; i < kShells; ++i) {
        b2Body* b = body(b2_dynamicBody, shellSpot(i), 0.04f, true);
        b->SetLinearVelocity(i % 2 ? b2Vec2(6 * s, 0) : b2Vec2(0, -6 * s));
        shells.push_back(b);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < tanks.size(); ++i) {
            b2Vec2 p = tanks[i]->GetPosition();
            float dir = ((frame / 60) % 2 == 0) == (i % 2 == 0) ? -1.0f : 1.0f;
            tanks[i]->SetTransform({p.x + 0.03f * s * dir, p.y}, 0);
        }
        world.Step(1.0f / 60, 8, 30);
        world.Step(1.0f / 60, 8, 30);
        benchmark::DoNotOptimize(world.GetContactCount());
    }
}
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMillisecond);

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
    double engine = reporter.ms["BM_EngineFrame"], bare = reporter.ms["BM_BareBox2D"];
    if (engine > 0 && bare > 0)
        std::printf("engine frame: %.3f ms; bare Box2D steps of the same bodies: %.3f ms; ratio %.2f "
                    "(goal: at most 1.00; a body of its own for every wall piece and shell: 2.08)\n",
                    engine, bare, engine / bare);
    return 0;
}
