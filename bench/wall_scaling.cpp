// The cost of a headless battle frame (the game alone: no picture, no sound) as the map grows:
// generated square stages of 26, 52, 78 and 104 tiles a side, a quarter of them brick, rock and
// water pillars, each played with 0, 5 and 20 enemy tanks besides the player's. Prints each map's
// frame beside the 26-tile map's with the same tanks, and what one tank adds a frame on each map,
// beside the goals.
//
// Each run builds the battle anew every kWindow frames, after kWarmUp frames in which the tanks
// come out of their spawn; only the frames in between are timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "enemy/bot.h"
#include "enemy/enemy_templates.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "scenes/battle_scene.h"
#include "scenes/game_config.h"
#include "stage/game_manager.h"
#include "stage/stage_file.h"

namespace {
constexpr int kSides[] = {26, 52, 78, 104};
constexpr int kTanks[] = {0, 5, 20};
constexpr int kWarmUp = 60, kWindow = 150;

// 2x2 pillars every 4 tiles, with lanes of 2 tiles (a tank's width) between; the top rows and a
// row across the middle open. A rock wall across the map keeps the tanks and their shells off the
// bottom rows, where the player and the base stand, so that the battle goes on.
std::string stageText(int side) {
    std::ostringstream s;
    s << "numOfBot_1 = 500\nrandomBot = 1\nplayerLive = 99\nrateOfItimeInPercent = 0\nlayout\n";
    const char kinds[] = {'B', 'B', 'R', 'W'};
    for (int r = 0; r < side; ++r) {
        std::string row(side, '.');
        for (int c = 0; c < side; ++c) {
            bool pillar = r % 4 >= 2 && c % 4 >= 2 && r < side - 4 && r / 4 != side / 8;
            if (pillar) row[c] = kinds[(r / 4 * 3 + c / 4) % 4];
        }
        if (r == side - 6 || r == side - 5) row = std::string(side, 'R');
        if (r == 0) row[0] = '1', row[side / 2] = '2', row[side - 2] = '3';
        if (r == side / 8 * 4) row[0] = '4', row[side - 2] = '5';
        if (r == side - 2) row[side / 2 - 8] = 'P';
        if (r == side - 3) row[side / 2 - 1] = 'H';
        s << row << "\n";
    }
    return s.str();
}

// Places on the open rows of the map's upper half, away from the base, where the tanks are set down.
Vec2 tankSpot(const StageData& st, int i, int count) {
    int rows = st.height / 8, cols = st.width / 4;
    int k = count > 0 ? i * (rows * cols) / count : 0;
    int row = 4 * (k / cols), col = 4 * (k % cols);
    return st.cornerToWorld({col + 1.0f, row + 1.0f});
}

StageData g_stage;
int g_tanks = 0;
long g_ended = 0;  // timed windows in which the battle ended before their last frame, all runs

void buildBench(const std::string&) {
    buildBattleFromStage(g_stage);
}

void startBattle() {
    Random::seed(1);
    Engine::get().Reset();
    Engine::get().LoadSceneNow("Wall scaling");
    // The stage's own wave sends none: the tanks are the bench's.
    for (GameManager* gm : FindObjectsOfType<GameManager>()) gm->maximumOfBotInMap = 0;
    for (int i = 0; i < g_tanks; ++i) {
        Vec2 at = tankSpot(g_stage, i, g_tanks);
        GameObject* t = Instantiate(enemyTemplate(1 + i % 4), {at.x, at.y, 0});
        if (auto* bot = t->GetComponent<Bot>()) bot->Respawn();
    }
    for (int f = 0; f < kWarmUp; ++f) Engine::get().Frame(1.0f / 30);
}

void BM_BattleFrame(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    g_tanks = static_cast<int>(state.range(1));
    std::string error;
    auto st = parseStage(stageText(side), "generated", error);
    if (!st) {
        state.SkipWithError(error.c_str());
        return;
    }
    g_stage = *st;
    int walls = 0;
    for (auto& row : g_stage.tiles)
        for (char c : row) walls += c == 'B' || c == 'R' || c == 'W';
    startBattle();
    int frame = 0;
    long windows = 1, ended = 0;
    for (auto _ : state) {
        if (++frame > kWindow) {
            state.PauseTiming();
            if (Engine::get().sceneName() != "Wall scaling") ++ended;
            startBattle();
            ++windows;
            frame = 1;
            state.ResumeTiming();
        }
        Engine::get().Frame(1.0f / 30);
    }
    state.counters["walls"] = walls;
    state.counters["ended"] = static_cast<double>(ended) / windows;
    g_ended += ended;
    Engine::get().Reset();
}
BENCHMARK(BM_BattleFrame)->ArgsProduct({{26, 52, 78, 104}, {0, 5, 20}})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::pair<int, int>, double> us;  // by (side, tanks)
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // One run each, or the median of repetitions (which replaces the runs' own figures).
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            int side = 0, tanks = 0;
            if (std::sscanf(r.run_name.args.c_str(), "%d/%d", &side, &tanks) == 2) us[{side, tanks}] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Debug::setConsole(std::getenv("WALL_SCALING_LOG") != nullptr);
    gameConfig().dataDir = BRIGFORT_DATA_DIR;
    Art::load(gameConfig().dataDir + "/art");
    Store::open("");
    Engine::get().RegisterScene("Wall scaling", buildBench);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& us = reporter.us;
    if (us.empty()) return 0;
    std::printf("\nframe against the 26x26 map with the same tanks (goal: 104x104 at most 1.5x;\n with the physics that polled every wall: 13.9x at 0 tanks, 7.5x at 5, 3.2x at 20)\n");
    for (int tanks : kTanks) {
        double base = us[{26, tanks}];
        std::printf("  %2d tanks:", tanks);
        for (int side : kSides) std::printf("  %dx%d %.1f us (%.2fx)", side, side, us[{side, tanks}], base > 0 ? us[{side, tanks}] / base : 0);
        std::printf("\n");
    }
    std::printf("what one tank adds a frame, from 0 to 20 tanks (goal: at most 3 us on any map;\n with the physics that polled every wall: 4.6 us at 26x26 ... 8.9 us at 104x104)\n");
    for (int side : kSides) std::printf("  %dx%d: %.2f us\n", side, side, (us[{side, 20}] - us[{side, 0}]) / 20);
    if (g_ended > 0) std::printf("(in %ld timed windows of %d frames the battle ended early)\n", g_ended, kWindow);
    return 0;
}
