// A crowded battle's headless frame (the game alone: no picture, no sound), beside a plain loop over
// flat arrays doing the same motions and hits.
//
// The battle: a generated 26x26 stage of brick pillars with lanes a tank wide between, the base
// walled in by rock; it sends up to 20 enemy tanks into the map at once and keeps sending them as
// they fall. It is entered as a player enters it: the main menu's play button, then the stage's
// button in the level picker, 30 frames a second. In the headline frame a player is at the keys:
// fire held, the tank's direction changed every second and a half, as the loop's tank is driven;
// a second figure has the autoplay player driving instead, planning its way every frame, which the
// game a person plays does not pay for.
// Each window re-enters it, gives it two seconds, sets tanks down until the map holds 20 (the wave
// routine alone, against the autoplay player's kills, holds it near 16), gives them two seconds to
// come out of their spawn, and times kWindow frames: the enemies drive their steps, look for
// targets, fire; shells meet walls and tanks; bricks break; the wave routine replaces the fallen.
// Beside the time: the enemy tanks in the map and the shells in flight, sampled once a second, and
// the brick pieces broken a second.
//
// The loop: the same map as a grid of tile flags, 21 tanks (the enemies and the player's) stepping
// a tile in eight frames and turning where a wall or another tank stands ahead, each firing every
// two seconds (the player's every third of a second); shells move in two steps a frame, clear the
// brick they meet, stop at rock and the map's edge, and hit the tanks. Its map is restored every
// kWindow frames as the battle is entered again. Its counters are the same as the battle's (a brick
// tile there, rather than a piece).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "enemy/bot.h"
#include "enemy/bot_bullet.h"
#include "enemy/enemy_templates.h"
#include "flow/progress_keys.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/player_actions.h"
#include "platform/random.h"
#include "platform/scene_objects.h"
#include "platform/store.h"
#include "player/bullet.h"
#include "scenes/campaign_run.h"
#include "scenes/game_config.h"
#include "stage/game_manager.h"
#include "stage/stage_file.h"

namespace fs = std::filesystem;

namespace {
constexpr int kSide = 26, kStage = 85, kEnemies = 20;
constexpr int kWindow = 300;            // timed frames between two entries of the battle
constexpr int kSettleFrames = 2 * 30;
constexpr int kEnterFrames = 10 * 30;   // at most this long from the menu to the battle
constexpr float kDt = 1.0f / 30;
const std::string kBattle = "Map " + std::to_string(kStage);

// Brick pillars 2x2 every 4 tiles in the upper rows, a rock pillar now and then; rock around the
// base's own wall so that no enemy sees or reaches the base and the battle goes on.
std::string stageText() {
    std::ostringstream s;
    s << "numOfBot_1 = 200\nnumOfBot_2 = 100\nnumOfBot_3 = 100\nnumOfBot_4 = 100\nrandomBot = 1, 2, 3, 4\n"
         "maximumOfBotInMap = "
      << kEnemies << "\nplayerLive = 99\nrateOfItimeInPercent = 0\nlayout\n";
    for (int r = 0; r < kSide; ++r) {
        std::string row(kSide, '.');
        for (int c = 0; c < kSide; ++c) {
            bool pillar = r % 4 >= 2 && c % 4 >= 2 && c % 4 <= 3 && r < 18;
            if (pillar) row[c] = (r / 4 + c / 4) % 5 == 4 ? 'R' : 'B';
            bool baseGuard = r >= 20 && c >= 8 && c <= 17 && (r <= 21 || c <= 9 || c >= 16);
            if (baseGuard) row[c] = 'R';
        }
        if (r == 0) row[0] = '1', row[12] = '2', row[24] = '3';
        if (r == 8) row[0] = '4', row[24] = '5';
        if (r == 24) row[4] = 'P';
        if (r == 23) row[12] = 'H';
        s << row << "\n";
    }
    return s.str();
}

// A folder of its own for the generated stage, put where the game reads its stages.
struct StageFolder {
    fs::path dir = fs::temp_directory_path() / ("brigfort-battle-frame-" + std::to_string(::getpid()));
    StageFolder() {
        fs::create_directories(dir);
        std::ofstream(stageFilePath(dir.string(), kStage)) << stageText();
    }
    ~StageFolder() { fs::remove_all(dir); }
};

int enemiesInMap() {
    int n = 0;
    for (Bot* b : FindObjectsOfType<Bot>()) n += !b->dead();
    return n;
}
int shellsInFlight() { return static_cast<int>(FindObjectsOfType<BotBullet>().size() + FindObjectsOfType<Bullet>().size()); }
int bricksLeft() {
    int n = 0;
    for (GameObject* o : allObjects()) n += o->tag == "Brick";
    return n;
}

// Sets enemy tanks down on open lanes, away from those in the map, until the map holds kEnemies:
// the wave routine sends one at a time and the autoplay player's kills hold it near 16. They are
// counted as the wave routine counts the tanks it sends, which then replaces those that fall.
void fillMap(const StageData& stage) {
    auto* gm = FindObjectOfType<GameManager>();
    if (!gm) return;
    int type = 0;
    for (int row = 4; row <= 16; row += 4)
        for (int col = 1; col <= 21; col += 4) {
            if (enemiesInMap() >= kEnemies) return;
            Vec2 at = stage.cornerToWorld({col + 1.0f, row + 1.0f});
            bool taken = false;
            for (Bot* b : FindObjectsOfType<Bot>()) {
                Vec3 p = b->transform().position();
                taken |= std::fabs(p.x - at.x) < 0.6f && std::fabs(p.y - at.y) < 0.6f;
            }
            if (taken) continue;
            type = type % 4 + 1;
            int* left = gm->numOfBot(type);
            if (!left || *left == 0) continue;
            *left -= 1;
            gm->numOfBotInMap += 1;
            gm->number += 1;
            GameObject* t = Instantiate(enemyTemplate(type), {at.x, at.y, 0});
            if (auto* bot = t->GetComponent<Bot>()) bot->Respawn();
        }
}

// From the main menu through the level picker into the battle, pressing what a player presses;
// two seconds of it, the map filled, and another two seconds in which the new tanks come out of
// their spawn. False when the battle was not reached or its map not filled.
bool enterBattle(const StageData& stage, bool autoplay) {
    gameConfig().autoplay = autoplay;
    Engine::get().LoadSceneNow(Scenes::Menu);
    CampaignRun player(kStage, kStage);
    for (int f = 0; f < kEnterFrames && Engine::get().sceneName() != kBattle; ++f) {
        player.beforeFrame();
        Engine::get().Frame(kDt);
    }
    for (int f = 0; f < kSettleFrames && Engine::get().sceneName() == kBattle; ++f) Engine::get().Frame(kDt);
    if (Engine::get().sceneName() != kBattle) return false;
    fillMap(stage);
    if (enemiesInMap() < kEnemies) return false;
    for (int f = 0; f < kSettleFrames && Engine::get().sceneName() == kBattle; ++f) Engine::get().Frame(kDt);
    return Engine::get().sceneName() == kBattle;
}

// A player at the keys: fire held from the first frame, and the arrows turned round every 45
// frames (up, right, down, left), each held until the next.
struct KeysPlayer {
    int frame = 0;
    void beforeFrame() {
        using namespace PlayerActions;
        static constexpr Vec2 kWays[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        if (frame == 0) send(actionOf(Kind::Fire, Device::Keyboard));
        if (frame % 45 == 0) {
            Action move = actionOf(Kind::Move, Device::Keyboard);
            move.direction = kWays[(frame / 45) % 4];
            send(move);
        }
        ++frame;
    }
};

void battleFrame(benchmark::State& state, bool autoplay) {
    std::string error;
    auto stage = parseStage(stageText(), "generated", error);
    if (!stage) {
        state.SkipWithError(error.c_str());
        return;
    }
    Random::seed(1);
    Engine::get().Reset();
    if (!enterBattle(*stage, autoplay)) {
        state.SkipWithError("the crowded battle was not reached through the menu, or its map not filled");
        return;
    }
    KeysPlayer keys;
    int frame = 0, windows = 1;
    double enemies = 0, shells = 0, samples = 0;
    int bricksAtStart = bricksLeft(), bricksBroken = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0 || frame > kWindow) {
            state.PauseTiming();
            enemies += enemiesInMap(), shells += shellsInFlight(), samples += 1;
            if (frame > kWindow) {
                bricksBroken += bricksAtStart - bricksLeft();
                if (Engine::get().sceneName() != kBattle || !enterBattle(*stage, autoplay)) {
                    state.SkipWithError("the battle ended, or its map was not filled again");
                    break;
                }
                bricksAtStart = bricksLeft();
                keys = {};
                ++windows;
                frame = 1;
            }
            state.ResumeTiming();
        }
        if (!autoplay) keys.beforeFrame();
        Engine::get().Frame(kDt);
    }
    bricksBroken += bricksAtStart - bricksLeft();
    state.counters["enemies"] = samples > 0 ? enemies / samples : 0;
    state.counters["shells"] = samples > 0 ? shells / samples : 0;
    state.counters["bricks_broken_per_s"] = benchmark::Counter(bricksBroken * 30.0 / static_cast<double>(state.iterations()));
    state.counters["windows"] = windows;
    Engine::get().Reset();
}
void BM_BattleFrame(benchmark::State& state) { battleFrame(state, false); }
void BM_BattleFrameAutoplay(benchmark::State& state) { battleFrame(state, true); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BattleFrameAutoplay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The loop's state: positions in tiles (a tank's top-left corner, a shell's centre).
struct FlatBattle {
    static constexpr int kTanks = kEnemies + 1, kMaxShells = 256, kStepFrames = 8;
    static constexpr float kTankTiles = 1.96f;                             // 0.47 world units
    static constexpr float kShellStep = 6.0f / StageData::kTileSize / 60;  // tiles in 1/60 s
    enum : std::uint8_t { Ground, Brick, Rock, Water };

    std::vector<std::uint8_t> start, cell;
    float tx[kTanks], ty[kTanks];
    int tdir[kTanks], tstep[kTanks], tfire[kTanks];
    float sx[kMaxShells], sy[kMaxShells], svx[kMaxShells], svy[kMaxShells];
    int sowner[kMaxShells];
    int shells = 0, hits = 0, frame = 0;
    std::uint32_t rng = 12345;

    static constexpr float kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};  // up, right, down, left (rows grow down)

    explicit FlatBattle(const StageData& st) {
        start.resize(kSide * kSide);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                char t = st.tiles[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                start[static_cast<std::size_t>(r * kSide + c)] = t == 'B' ? Brick : t == 'R' ? Rock : t == 'W' ? Water : Ground;
            }
        reset();
    }
    std::uint32_t next() {
        rng ^= rng << 13, rng ^= rng >> 17, rng ^= rng << 5;
        return rng;
    }
    void reset() {
        cell = start;
        shells = 0;
        frame = 0;
        for (int i = 0; i < kTanks; ++i) spawn(i);
    }
    // On the open rows between the pillars, spread over the upper half.
    void spawn(int i) {
        tx[i] = static_cast<float>((i * 4) % 24), ty[i] = static_cast<float>((i * 4 / 24) * 4);
        tdir[i] = 2, tstep[i] = kStepFrames, tfire[i] = i * 3;
    }
    bool wallAt(int c, int r) const { return c < 0 || r < 0 || c >= kSide || r >= kSide || cell[static_cast<std::size_t>(r * kSide + c)] != Ground; }
    // A tank's square at (x, y) meets a wall or another tank.
    bool blocked(int self, float x, float y) const {
        int c0 = static_cast<int>(std::floor(x + 0.02f)), c1 = static_cast<int>(std::floor(x + kTankTiles - 0.02f));
        int r0 = static_cast<int>(std::floor(y + 0.02f)), r1 = static_cast<int>(std::floor(y + kTankTiles - 0.02f));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (wallAt(c, r)) return true;
        for (int k = 0; k < kTanks; ++k)
            if (k != self && std::fabs(tx[k] - x) < kTankTiles && std::fabs(ty[k] - y) < kTankTiles) return true;
        return false;
    }
    void fire(int i) {
        if (shells == kMaxShells) return;
        int d = tdir[i];
        sx[shells] = tx[i] + kTankTiles / 2 + kDx[d] * kTankTiles / 2, sy[shells] = ty[i] + kTankTiles / 2 + kDy[d] * kTankTiles / 2;
        svx[shells] = kDx[d] * kShellStep, svy[shells] = kDy[d] * kShellStep;
        sowner[shells++] = i;
    }
    void step() {
        ++frame;
        for (int i = 0; i < kTanks; ++i) {
            if (tstep[i] == kStepFrames) {  // a step done: on, or a turn where the way is shut
                float nx = tx[i] + kDx[tdir[i]], ny = ty[i] + kDy[tdir[i]];
                if (blocked(i, nx, ny)) tdir[i] = static_cast<int>((static_cast<std::uint32_t>(tdir[i]) + 1 + next() % 3) % 4);
                else tstep[i] = 0;
            }
            if (tstep[i] < kStepFrames) {
                tx[i] += kDx[tdir[i]] / kStepFrames, ty[i] += kDy[tdir[i]] / kStepFrames;
                ++tstep[i];
            }
            if (++tfire[i] >= (i == 0 ? 10 : 60)) tfire[i] = 0, fire(i);
        }
        for (int sub = 0; sub < 2; ++sub)
            for (int s = 0; s < shells;) {
                sx[s] += svx[s], sy[s] += svy[s];
                bool gone = false;
                int c = static_cast<int>(std::floor(sx[s])), r = static_cast<int>(std::floor(sy[s]));
                if (c < 0 || r < 0 || c >= kSide || r >= kSide) gone = true;
                else if (std::uint8_t& w = cell[static_cast<std::size_t>(r * kSide + c)]; w == Brick || w == Rock) {
                    if (w == Brick) w = Ground;
                    gone = true;
                }
                for (int k = 0; k < kTanks && !gone; ++k)
                    if (k != sowner[s] && sx[s] > tx[k] && sx[s] < tx[k] + kTankTiles && sy[s] > ty[k] && sy[s] < ty[k] + kTankTiles) {
                        ++hits;
                        spawn(k);
                        gone = true;
                    }
                if (gone) {
                    --shells;
                    sx[s] = sx[shells], sy[s] = sy[shells], svx[s] = svx[shells], svy[s] = svy[shells], sowner[s] = sowner[shells];
                } else {
                    ++s;
                }
            }
    }
    int bricks() const {
        int n = 0;
        for (std::uint8_t c : cell) n += c == Brick;
        return n;
    }
};

void BM_FlatArrays(benchmark::State& state) {
    std::string error;
    auto st = parseStage(stageText(), "generated", error);
    if (!st) {
        state.SkipWithError(error.c_str());
        return;
    }
    FlatBattle b(*st);
    double shells = 0, samples = 0;
    long bricksBroken = 0;
    int bricksAtStart = b.bricks();
    for (auto _ : state) {
        if (b.frame % 30 == 29) shells += b.shells, samples += 1;  // cheap enough to leave in the timing
        if (b.frame >= kWindow) {
            bricksBroken += bricksAtStart - b.bricks();
            b.reset();
        }
        b.step();
        benchmark::DoNotOptimize(b.hits);
        benchmark::DoNotOptimize(b.tx);
    }
    bricksBroken += bricksAtStart - b.bricks();
    state.counters["enemies"] = FlatBattle::kTanks - 1;
    state.counters["shells"] = samples > 0 ? shells / samples : 0;
    state.counters["bricks_broken_per_s"] = benchmark::Counter(static_cast<double>(bricksBroken) * 30.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FlatArrays)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> us;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if ((r.run_type == Run::RT_Iteration || median) && !r.error_occurred) us[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Debug::setConsole(std::getenv("BATTLE_FRAME_LOG") != nullptr);
    StageFolder stages;
    gameConfig().dataDir = BRIGFORT_DATA_DIR;
    gameConfig().stagesDir = stages.dir.string();
    Art::load(gameConfig().dataDir + "/art");
    Store::open("");
    PlayerPrefs::SetInt(Keys::LevelUnlock, kStage);
    registerGameScenes();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double battle = reporter.us["BM_BattleFrame"], flat = reporter.us["BM_FlatArrays"];
    double autoplay = reporter.us["BM_BattleFrameAutoplay"];
    if (battle > 0 && flat > 0)
        std::printf("\ncrowded battle frame, a player at the keys: %.2f us; a plain loop over flat arrays doing the same motions and hits: %.2f us; "
                    "ratio %.1fx (goal: at most 8x)\n",
                    battle, flat, battle / flat);
    if (autoplay > 0 && flat > 0)
        std::printf("the same battle with the autoplay player driving: %.2f us, %.1fx the loop\n", autoplay, autoplay / flat);
    return 0;
}
