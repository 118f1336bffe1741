// brigfort: the game. Windowed by default; --headless runs the deterministic loop with no window
// and no sound, as tests and bug reports do.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "app/options.h"
#include "editor/editor_session.h"
#include "flow/settings_panel.h"
#include "platform/app_exit.h"
#include "platform/art.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/overlay.h"
#include "platform/random.h"
#include "platform/script_input.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/game_area.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "scenes/game_config.h"
#include "scenes/menu_demo.h"
#include "services/ads_manager.h"
#include "services/app_objects.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include "platform/web/save_sync.h"
#include "platform/web/web_loop.h"
#include "platform/web/web_sound.h"
#include "platform/web/web_url.h"
#endif

namespace fs = std::filesystem;

namespace {
std::string findDataDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (fs::path p : {exe.parent_path() / "data", exe.parent_path().parent_path() / "data"})
        if (fs::exists(p / "stages", ec)) return p.string();
    return BRIGFORT_DATA_DIR;
}

void printVersion() {
    std::printf("brigfort %s\n%s", BRIGFORT_VERSION, buildSettingsText().c_str());
}

int fail(const std::string& message) {
    std::fprintf(stderr, "brigfort: %s\n", message.c_str());
    return 2;
}
}  // namespace

int runStagePicture(const Options& o);

int main(int argc, char** argv) {
    std::string error;
    auto parsed = parseOptions(argc, argv, error);
    if (!parsed) return fail(error);
    Options opt = *parsed;
    if (opt.help) { std::fputs(helpText().c_str(), stdout); return 0; }
    if (opt.version) { printVersion(); return 0; }

    Debug::setConsole(opt.headless);
#ifdef __EMSCRIPTEN__
    Debug::setConsole(true);  // standard output is the page's console.log
#endif
    if (!opt.logFile.empty() && !Debug::setFile(opt.logFile)) return fail("cannot write the log file " + opt.logFile);
    Random::seed(opt.seed);

    GameConfig& cfg = gameConfig();
    cfg.dataDir = findDataDir(argv[0]);
    cfg.stagesDir = opt.stagesDir.empty() ? cfg.dataDir + "/stages" : opt.stagesDir;
    cfg.autoplay = opt.autoplay;
    if (!opt.stagesDir.empty() && !fs::is_directory(opt.stagesDir)) return fail("option --stages-dir: " + opt.stagesDir + " is not a folder");
    if (!Art::load(cfg.dataDir + "/art", &error)) Debug::Log(error);
    if (opt.stagePicture > 0) return runStagePicture(opt);

    std::optional<ScriptInput> input;
    if (!opt.inputFile.empty()) {
        input = ScriptInput::load(opt.inputFile, error);
        if (!input) return fail(error);
    }

    std::string saveDir = opt.saveDir;
#ifdef __EMSCRIPTEN__
    if (saveDir.empty()) saveDir = SaveSync::kFolder;
    SaveSync::install();
#endif
    if (saveDir.empty() && !opt.headless) {
        if (char* pref = SDL_GetPrefPath("Brigfort", "brigfort")) { saveDir = pref; SDL_free(pref); }
    }
    Store::open(saveDir);
    SettingsPanel::applySaved();
    if (!opt.editFile.empty() && !EditorSession::openExternalFile(opt.editFile, error)) { Store::close(); return fail(error); }

    Overlay::enabled = opt.grid;
    Engine& engine = Engine::get();
    registerGameScenes();
    engine.onInput = [&] {
        VirtualControls::tick();
        if (input) input->runFrame(engine.frameCount);
    };
    if (opt.adsTestPort > 0) AdsManager::testPort = opt.adsTestPort;
    if (opt.headless) {
        makeServicesRepeatable();
        // The UI is laid out for the game area of the window size asked for, as the windowed game
        // does: the window letterboxed to 16:9 … 21:9, which is where the picture draws it.
        PixelRect area = GameArea::fit(opt.windowWidth, opt.windowHeight);
        engine.ui().screenSize = {static_cast<float>(area.w), static_cast<float>(area.h)};
    }
    createAppObjects();
    engine.loadSceneNow(opt.scene);

    int status = 0;
    if (opt.headless) {
        long frames = opt.frames < 0 ? 30L * 60 * 60 : opt.frames;
        std::unique_ptr<Frontend> picture;
        // The menu's demo runs as in a window; a scripted action other than a dump is the player's.
        MenuDemo demo(opt.autoplay);
        std::set<long> activeFrames;
        if (input)
            for (const ScriptAction& a : input->actions())
                if (a.action != "dump") activeFrames.insert(a.frame);
        long f = 1;
        // The picture is the last frame's own, drawn in its drawing phase (before a load it asked for).
        if (!opt.screenshot.empty()) engine.onDraw = [&] {
            if (f != frames) return;
            picture = std::make_unique<Frontend>();
            FrontendOptions fo;
            fo.width = opt.windowWidth; fo.height = opt.windowHeight; fo.hidden = true; fo.software = true; fo.sound = false;
            if (!picture->open(fo, &error)) status = fail("no picture: " + error);
            else {
                picture->draw();
                if (!picture->screenshot(opt.screenshot, &error)) status = fail(error);
            }
        };
        for (; f <= frames; ++f) {
            demo.beforeFrame(activeFrames.count(f) > 0);
            engine.frame(1.0f / static_cast<float>(engine.targetFrameRate > 0 ? engine.targetFrameRate : 30));
            Store::tick(engine.realTime);
            if (AppExit::requested()) break;
        }
        engine.onDraw = nullptr;
    } else {
#ifdef __EMSCRIPTEN__
        // The browser owns the loop: each animation frame that the pacer lets through runs one
        // game frame. What the frames use lives past main, which the browser's loop unwinds.
        static Frontend webFrontend;
        static WebSound webSound;
        FrontendOptions webOptions;
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        webOptions.width = cssW > 0 ? static_cast<int>(cssW) : opt.windowWidth;
        webOptions.height = cssH > 0 ? static_cast<int>(cssH) : opt.windowHeight;
        webOptions.sound = false;  // the web sound opens at the first touch
        if (!webFrontend.open(webOptions, &error)) { Store::close(); return fail(error); }
        WebUrl::install();
        static const Options webOpt = opt;
        static MenuDemo webDemo(opt.autoplay);
        static long webFrames = 0;
        engine.onDraw = [] { webFrontend.draw(); };  // in the frame's drawing phase
        WebLoop::run([](float dt) {
            Engine& engine = Engine::get();
            webFrontend.pumpEvents();
            webSound.tick();
            webDemo.beforeFrame(webFrontend.takeUserActivity());
            engine.frame(dt);
            Store::tick(engine.realTime);
            return webOpt.frames < 0 || ++webFrames < webOpt.frames;
        });
#endif
        Frontend frontend;
        FrontendOptions fo;
        fo.width = opt.windowWidth; fo.height = opt.windowHeight; fo.software = opt.softwareRenderer; fo.sound = !opt.mute;
        if (!frontend.open(fo, &error)) { Store::close(); return fail(error); }
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        MenuDemo demo(opt.autoplay);
        engine.onDraw = [&] { frontend.draw(); };  // in the frame's drawing phase
        for (long f = 1; opt.frames < 0 || f <= opt.frames; ++f) {
            frontend.pumpEvents();
            if (frontend.quitRequested()) break;
            if (frontend.suspended()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                last = clock::now();
                --f;
                continue;
            }
            auto now = clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (dt > 0.1f) dt = 0.1f;  // a stall is not game time
            if (dt <= 0) dt = 1.0f / 60;
            demo.beforeFrame(frontend.takeUserActivity());
            engine.frame(dt);
            Store::tick(engine.realTime);
            if (AppExit::requested()) break;
            if (opt.frames >= 0 && f == opt.frames) break;  // no wait after the last frame
            int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 30;
            auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(next);
        }
        engine.onDraw = nullptr;
        if (!opt.screenshot.empty() && !frontend.screenshot(opt.screenshot, &error)) status = fail(error);
        frontend.close();
    }
    Store::close();
    engine.reset();
    return status;
}
