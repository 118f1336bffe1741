// The cost of one save of the progress store as the file grows: 10,000 and 100,000 keys, each save
// made as the game makes it (a key written, then the store's flush: the whole file written anew
// through a temporary, synced and renamed), beside a plain save of the same bytes (the keys given
// to nlohmann::json, dumped, and written over the file with a sync) and beside the writing of the
// bytes alone.
//
// The store's save should cost no more than the plain one, and ten times the keys no more than ten
// times the time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {
constexpr int kKeyCounts[] = {10'000, 100'000};

fs::path benchFolder() { return fs::temp_directory_path() / ("brigfort-store-save-" + std::to_string(::getpid())); }

// A store of `keys` keys, half of them integers, half strings, as the game's keys look.
void fillStore(int keys) {
    fs::remove_all(benchFolder());
    Store::open(benchFolder().string());
    for (int i = 0; i < keys; ++i) {
        if (i % 2) PlayerPrefs::SetString("note " + std::to_string(i), "TRUE");
        else PlayerPrefs::SetInt("level" + std::to_string(i), i * 37);
    }
    PlayerPrefs::Save();
}

std::string fileText() {
    std::ifstream in(benchFolder() / "progress.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_StoreSave(benchmark::State& state) {
    fillStore(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("score", ++n);
        PlayerPrefs::Save();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileText().size()));
    Store::open("");
    fs::remove_all(benchFolder());
}
BENCHMARK(BM_StoreSave)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1])->Unit(benchmark::kMillisecond)->MinTime(1.0);

bool g_sameBytes = true;

bool plainWrite(const std::string& file, const std::string& text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool done = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return done;
}

// The plain save, or with `serialise` false only the writing of the store's bytes: the floor.
void plainSave(benchmark::State& state, bool serialise) {
    fillStore(static_cast<int>(state.range(0)));
    PlayerPrefs::SetInt("score", 1);
    PlayerPrefs::Save();
    const std::string storeText = fileText();
    const auto ints = Store::ints();
    const auto strings = Store::strings();
    Store::open("");
    const std::string file = (benchFolder() / "plain.json").string();
    for (auto _ : state) {
        std::string text;
        if (serialise) {
            nlohmann::json j = {{"ints", ints}, {"strings", strings}};
            text = j.dump(2) + "\n";
            if (text != storeText) g_sameBytes = false;
        }
        if (!plainWrite(file, serialise ? text : storeText)) {
            state.SkipWithError("the plain save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(storeText.size()));
    fs::remove_all(benchFolder());
}

void BM_PlainSave(benchmark::State& state) { plainSave(state, true); }
void BM_BytesOnly(benchmark::State& state) { plainSave(state, false); }
BENCHMARK(BM_PlainSave)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1])->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BytesOnly)->Arg(kKeyCounts[0])->Arg(kKeyCounts[1])->Unit(benchmark::kMillisecond)->MinTime(1.0);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::pair<std::string, int>, double> ms;  // by (benchmark, keys)
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            std::string name = r.run_name.function_name;
            int keys = std::atoi(r.run_name.args.c_str());
            ms[{name, keys}] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Debug::setConsole(std::getenv("STORE_SAVE_LOG") != nullptr);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ms = reporter.ms;
    if (ms.empty()) return 0;
    std::printf("\none save against a plain save of the same bytes (goal: at most 1.5x; when the store's\n"
                " text was built key by key in an ordered JSON object: 38 ms at 10,000 keys, 4.0 s at 100,000)\n");
    for (int keys : kKeyCounts) {
        double store = ms[{"BM_StoreSave", keys}], plain = ms[{"BM_PlainSave", keys}], floor = ms[{"BM_BytesOnly", keys}];
        std::printf("  %6d keys: %.2f ms against %.2f ms (%.2fx); writing the bytes alone %.2f ms\n", keys, store, plain,
                    plain > 0 ? store / plain : 0, floor);
    }
    double small = ms[{"BM_StoreSave", kKeyCounts[0]}], large = ms[{"BM_StoreSave", kKeyCounts[1]}];
    std::printf("ten times the keys: %.1fx the time (goal: at most 10x, as the file's size; ordered object: 105x)\n",
                small > 0 ? large / small : 0);
    if (!g_sameBytes) std::printf("(the plain save's bytes differ from the store's file)\n");
    return 0;
}
