// Opening "My stages" from the level picker's button with fifty 256x256 stages in the folder (each
// tile drawn at random, so no run of like tiles is long), until the page's five pictures stand;
// then a press of the next page until its pictures stand. Beside them, in the same run, the same
// with fifty stages of the standard 26x26 field. Goal: the big list opens within 200 ms, the first
// time as later, and a press costs about one frame of the standard list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "editor/stage_library.h"
#include "flow/progress_keys.h"
#include "platform/art.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "scenes/game_config.h"

namespace fs = std::filesystem;

namespace {
constexpr int kStages = 50;

std::string stageText(int side, std::mt19937& random) {
    std::string s = "numOfBot_1 = 5\nrandomBot = 1\nlayout\n";
    const char kinds[] = {'.', 'B', 'R', 'F', 'W'};
    for (int r = 0; r < side; ++r) {
        std::string row(static_cast<std::size_t>(side), '.');
        for (char& c : row) c = kinds[random() % 5];
        if (r == 0) row[0] = '1', row[static_cast<std::size_t>(side / 4)] = '2', row[static_cast<std::size_t>(side / 2)] = '3';
        if (r == 2) row[0] = '4', row[static_cast<std::size_t>(side / 2)] = '5';
        if (r == side - 4) row[static_cast<std::size_t>(side / 2 - 1)] = 'H';
        if (r == side - 2) row[static_cast<std::size_t>(side / 2 - 6)] = 'P';
        s += row + "\n";
    }
    return s;
}

fs::path makeFolder(int side) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-bench-stages-" + std::to_string(side) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 random(7);
    for (int i = 0; i < kStages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stage-%02d.txt", i);
        std::ofstream(dir / name) << stageText(side, random);
    }
    return dir;
}

int picturesDrawn() {
    int n = 0;
    for (GameObject* o : allObjects()) n += o->name == "PictureGround";
    return n;
}

// Frames until the page's five pictures stand; false after a second of frames without.
bool untilPicturesStand() {
    for (int i = 0; i < 30; ++i) {
        Engine::get().Frame(1.0f / 30);
        if (picturesDrawn() >= 5) return true;
    }
    return false;
}

// `cold`: the library has never listed the folder (the first open since the game started).
void openList(benchmark::State& state, int side, bool cold) {
    fs::path dir = makeFolder(side);
    StageLibrary::useFolder(dir.string());
    for (auto _ : state) {
        state.PauseTiming();
        if (cold) StageLibrary::clearMemory();
        Engine::get().LoadSceneNow(Scenes::LevelPick);
        Engine::get().Frame(1.0f / 30);
        state.ResumeTiming();
        VirtualControls::press("MyStagesButton");
        Engine::get().Frame(1.0f / 30);  // the press loads the list at the frame's end
        if (!untilPicturesStand()) state.SkipWithError("the pictures never stood");
    }
    StageLibrary::useFolder(std::nullopt);
    fs::remove_all(dir);
}

void nextPage(benchmark::State& state, int side) {
    fs::path dir = makeFolder(side);
    StageLibrary::useFolder(dir.string());
    Engine::get().LoadSceneNow(Scenes::MyStages);
    untilPicturesStand();
    bool forward = true;
    for (auto _ : state) {
        VirtualControls::press(forward ? "NextPage" : "PreviousPage");
        forward = !forward;
        Engine::get().Frame(1.0f / 30);
        if (!untilPicturesStand()) state.SkipWithError("the pictures never stood");
    }
    StageLibrary::useFolder(std::nullopt);
    fs::remove_all(dir);
}

void BM_OpenBigListFirstTime(benchmark::State& s) { openList(s, 256, true); }
void BM_OpenBigList(benchmark::State& s) { openList(s, 256, false); }
void BM_OpenStandardListFirstTime(benchmark::State& s) { openList(s, 26, true); }
void BM_OpenStandardList(benchmark::State& s) { openList(s, 26, false); }
void BM_NextPageBig(benchmark::State& s) { nextPage(s, 256); }
void BM_NextPageStandard(benchmark::State& s) { nextPage(s, 26); }
BENCHMARK(BM_OpenBigListFirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBigList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStandardListFirstTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStandardList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPageBig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPageStandard)->Unit(benchmark::kMillisecond);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                ms[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1000;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Debug::setConsole(false);
    gameConfig().dataDir = BRIGFORT_DATA_DIR;
    Art::load(gameConfig().dataDir + "/art");
    Store::open("");
    registerGameScenes();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ms = reporter.ms;
    if (ms.empty()) return 0;
    std::printf("\nopening My stages with %d stages, until the first page's pictures stand (goal: at most 200 ms):\n", kStages);
    std::printf("  256x256: %.1f ms the first time, %.1f ms later\n", ms["BM_OpenBigListFirstTime"], ms["BM_OpenBigList"]);
    std::printf("  26x26 (the baseline): %.1f ms the first time, %.1f ms later\n", ms["BM_OpenStandardListFirstTime"], ms["BM_OpenStandardList"]);
    std::printf("a press of the next page until its pictures stand: 256x256 %.2f ms, 26x26 %.2f ms (ratio %.2f)\n", ms["BM_NextPageBig"],
                ms["BM_NextPageStandard"], ms["BM_NextPageStandard"] > 0 ? ms["BM_NextPageBig"] / ms["BM_NextPageStandard"] : 0);
    std::printf("(before, with every tile of every picture an image of its own, `brigfort --headless --scene \"My stages\"` took\n"
                " 5.8 s for two frames with five 256x256 stages in the folder)\n");
    return 0;
}
