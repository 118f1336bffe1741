// Milliseconds to draw and present one crowded battle frame at 1280 x 720 with SDL's software
// renderer to a real window (under Xvfb on a machine without a screen; without a display the bench
// says so and stops): the 26 x 26 map, 20 tanks, 40 shells, the controls and labels; the headline
// with every tank moved since the frame before, as in every battle frame (goal: at most 3 times a
// bare frame), then with nothing moved and with a tile changed. Beside them, in the same run, the
// bare frame: a window of the same size that only clears and presents. Then a frame of the real
// main menu, game and picture, with the rating prompt up (its shade far larger than the screen)
// beside one without it (goal: at most twice its time).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "vocabulary/draw_orders.h"
#include "vocabulary/tile_kinds.h"
#include "platform/art.h"
#include "platform/engine.h"
#include "platform/sdl/frontend.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "scenes/game_config.h"
#include "services/build_settings.h"

namespace {
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kTile = kTileSize;

void addSprite(const std::string& name, const std::string& sprite, Vec2 at, Vec2 size, int order, Vec3 euler = {}) {
    CreateSpriteObject(name, sprite, at, size, order, euler);
}

void buildCrowdedBattle(const std::string&) {
    GameObject* cam = CreateObject("Main Camera");
    auto* view = cam->AddComponent<Camera>();
    view->orthographicSize = 13 * kTile + 0.18f;  // as a battle: the 26-tile field with a margin, crisp
    view->pixelGrid = {kTile, kTileSourcePixels};
    cam->transform().setPosition({0, 0, -10});
    addSprite("Ground", "ground", {0, 0}, {26 * kTile, 26 * kTile}, DrawOrder::Ground);
    const char* kinds[] = {"brick", "rock", "forest", "water_1", "brick", "brick"};
    const int orders[] = {DrawOrder::Terrain, DrawOrder::Terrain, DrawOrder::Forest, DrawOrder::Water, DrawOrder::Terrain, DrawOrder::Terrain};
    for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 26; ++c) {
            int k = (r * 7 + c * 3 + (r / 4) * (c / 5)) % 6;
            addSprite("Tile", kinds[k], {(c - 12.5f) * kTile, (r - 12.5f) * kTile}, {kTile, kTile}, orders[k]);
        }
    const Vec3 headings[] = {{0, 0, 0}, {180, 0, 0}, {180, 0, 90}, {0, 0, -90}};
    for (int i = 0; i < 20; ++i) {
        std::string sprite = i == 0 ? "player_l1_a" : "enemy" + std::to_string(1 + i % 4) + "_l1_a";
        addSprite("Tank", sprite, {(i % 5 - 2) * 1.2f + 0.12f, (i / 5 - 1.5f) * 1.4f}, {2 * kTile, 2 * kTile}, DrawOrder::Tank, headings[i % 4]);
    }
    for (int i = 0; i < 40; ++i)
        addSprite("Shell", i % 2 ? "shell_enemy" : "shell_player", {(i % 8 - 3.5f) * 0.7f, (i / 8 - 2) * 1.1f + 0.3f}, {0.06f, 0.06f},
                  DrawOrder::Shell, headings[i % 4]);

    GameObject* canvas = CreateObject("Canvas");
    auto* cr = canvas->AddComponent<UIRect>();
    cr->setFillScreen(true);
    cr->referenceHeight = 720;
    GameObject* joystick = makeRect(canvas, "Joystick", {0, 0}, {150, 150}, {220, 220});
    joystick->AddComponent<Image>()->sprite = "joy_bg";
    const Vec2 arrowAt[] = {{70, 0}, {-70, 0}, {0, 70}, {0, -70}};
    const float arrowTurn[] = {0, 180, 90, -90};  // the arrow is drawn pointing right
    for (int i = 0; i < 4; ++i) {
        makeImage(joystick, "Arrow", "joy_arrow", {0.5f, 0.5f}, arrowAt[i], {48, 48});
        joystick->transform().children().back()->gameObject()->uiRect()->rotation = arrowTurn[i];
    }
    makeImage(canvas, "FireButton", "btn_fire", {1, 0}, {-150, 150}, {160, 160});
    makeImage(canvas, "PauseButton", "btn_pause", {1, 1}, {-60, -60}, {80, 80});
    makeLabel(canvas, "Stage", "STAGE 12", {0, 1}, {130, -60}, 21);
    makeLabel(canvas, "Lives", "IP 3", {0, 1}, {130, -110}, 21);
    makeLabel(canvas, "Enemies", "Enemy 17", {1, 1}, {-160, -160}, 21);
    makeLabel(canvas, "Score", "Score 12400", {1, 1}, {-160, -210}, 21);
}

Frontend* g_frontend = nullptr;
Engine& engine() { return Engine::get(); }

// The usual frame: the map's tiles are as they were in the frame before.
void CrowdedBattleFrame(benchmark::State& state) {
    for (auto _ : state) g_frontend->draw();
}

// The frame in which a brick breaks: one tile changes, so the whole map is drawn again.
void CrowdedBattleFrameMapChanged(benchmark::State& state) {
    SpriteRenderer* tile = nullptr;
    for (GameObject* o : allObjects())
        if (o->name == "Tile") { tile = o->GetComponent<SpriteRenderer>(); break; }
    bool dim = false;
    for (auto _ : state) {
        dim = !dim;
        tile->color = dim ? Color{0.8f, 0.8f, 0.8f, 1} : Color{1, 1, 1, 1};
        g_frontend->draw();
    }
}

// Every tank moves a pixel, there and back.
void CrowdedBattleFrameTanksMoving(benchmark::State& state) {
    engine().LoadSceneNow("Crowded battle");
    engine().Frame(1.0f / 30);
    std::vector<Transform*> tanks;
    for (GameObject* o : allObjects())
        if (o->name == "Tank") tanks.push_back(&o->transform());
    float step = 0.08f;
    for (auto _ : state) {
        step = -step;
        for (Transform* t : tanks) t->setPosition(t->position() + Vec3{step, 0, 0});
        g_frontend->draw();
    }
}

// A frame of the main menu, its game and its picture; `prompt`: with the rating prompt up.
void menuFrames(benchmark::State& state, bool prompt) {
    Store::clearMemory();
    PlayerPrefs::SetInt("countRun", prompt ? 5 : 1);
    engine().LoadSceneNow("Menu");
    engine().Frame(1.0f / 30);  // the prompt decides in its first frame
    GameObject* shade = FindByName("RateShade");  // found only while it shows
    if ((shade && shade->activeInHierarchy()) != prompt) {
        state.SkipWithError("the rating prompt is not as asked");
        return;
    }
    for (auto _ : state) {
        engine().Frame(1.0f / 30);
        g_frontend->draw();
    }
}
void MenuFrame(benchmark::State& state) { menuFrames(state, false); }
void MenuFrameRatingPrompt(benchmark::State& state) { menuFrames(state, true); }

void BareClearAndPresent(benchmark::State& state) {
    // As the game's window: its picture handed to the window as it is, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
}

// Keeps each benchmark's real time per iteration for the summary line.
class Summary : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> msPerFrame;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                msPerFrame[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("draw_frame: skipped: no display to present to (run it under Xvfb: xvfb-run -s '-screen 0 1280x800x24' build/draw_frame)\n");
        return 0;
    }
    // --picture FILE writes the crowded frame as a PNG, to see what is measured.
    std::string picture;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--picture") picture = argv[i + 1];
    std::string error;
    if (!Art::load(std::string(BuildSettings::dataDir()) + "/art", &error)) std::fprintf(stderr, "draw_frame: %s\n", error.c_str());
    Engine& engine = Engine::get();
    Store::open("");  // in memory: the menu's start count never touches a saved game
    registerGameScenes();
    engine.RegisterScene("Crowded battle", buildCrowdedBattle);
    engine.LoadSceneNow("Crowded battle");
    Frontend frontend;
    FrontendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = false;
    options.renderer = RendererChoice::Software;
    options.sound = false;
    if (!frontend.open(options, &error)) {
        std::fprintf(stderr, "draw_frame: %s\n", error.c_str());
        return 1;
    }
    g_frontend = &frontend;
    engine.Frame(1.0f / 30);  // lay the canvas out once
    if (!picture.empty() && !frontend.screenshot(picture, &error)) std::fprintf(stderr, "draw_frame: %s\n", error.c_str());
    benchmark::RegisterBenchmark("CrowdedBattleFrame", CrowdedBattleFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CrowdedBattleFrameMapChanged", CrowdedBattleFrameMapChanged)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CrowdedBattleFrameTanksMoving", CrowdedBattleFrameTanksMoving)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareClearAndPresent", BareClearAndPresent)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MenuFrame", MenuFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MenuFrameRatingPrompt", MenuFrameRatingPrompt)->Unit(benchmark::kMillisecond);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    auto& ms = summary.msPerFrame;
    auto has = [&ms](const char* name) { return ms.count(name) && ms[name] > 0; };
    if (has("CrowdedBattleFrameTanksMoving") && has("BareClearAndPresent")) {
        double bare = ms["BareClearAndPresent"];
        std::printf("bare clear-and-present frame %.3f ms\n", bare);
        std::printf("crowded battle frame with every tank moved %.3f ms, ratio %.1f (goal: at most 3)\n", ms["CrowdedBattleFrameTanksMoving"],
                    ms["CrowdedBattleFrameTanksMoving"] / bare);
        if (has("CrowdedBattleFrame"))
            std::printf("crowded battle frame with nothing moved %.3f ms, ratio %.1f\n", ms["CrowdedBattleFrame"], ms["CrowdedBattleFrame"] / bare);
        if (has("CrowdedBattleFrameMapChanged"))
            std::printf("crowded battle frame with a tile changed %.3f ms, ratio %.1f\n", ms["CrowdedBattleFrameMapChanged"],
                        ms["CrowdedBattleFrameMapChanged"] / bare);
    }
    if (has("MenuFrame") && has("MenuFrameRatingPrompt"))
        std::printf("menu frame with the rating prompt %.3f ms, without it %.3f ms, ratio %.2f (goal: at most 2)\n",
                    ms["MenuFrameRatingPrompt"], ms["MenuFrame"], ms["MenuFrameRatingPrompt"] / ms["MenuFrame"]);
    frontend.close();
    engine.Reset();
    benchmark::Shutdown();
    return 0;
}
