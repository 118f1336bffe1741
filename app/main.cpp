// brigfort: the game. Windowed by default; --headless runs the deterministic loop with no window
// and no sound, as tests and bug reports do.
#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "app/options.h"
#include "editor/editor_session.h"
#include "editor/stage_library.h"
#include "menus/settings_panel.h"
#include "flow/play_mode.h"
#include "platform/app_exit.h"
#include "platform/art.h"
#include "platform/controls.h"
#include "platform/file_path.h"
#include "platform/engine.h"
#include "platform/file_write.h"
#include "platform/log.h"
#include "platform/overlay.h"
#include "platform/random.h"
#include "platform/script_input.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/game_area.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "scenes/campaign_run.h"
#include "scenes/game_config.h"
#include "scenes/menu_demo.h"
#include "services/ads_manager.h"
#include "services/app_objects.h"
#include "services/build_settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include "platform/sdl/canvas_picture.h"
#include "platform/web/save_sync.h"
#include "platform/web/web_clipboard.h"
#include "platform/web/web_line_field.h"
#include "platform/web/web_loop.h"
#include "platform/web/web_sound.h"
#include "platform/web/web_url.h"
#endif

namespace fs = std::filesystem;

namespace {
// The game's data (art and stages) is found from where the program is: a folder "data" beside it
// (the Windows zip, the build folder, which links it to the source tree's), or share/brigfort
// beside the folder it is in (an install under a prefix, /usr/bin/brigfort and
// /usr/share/brigfort). The program's own folder comes from the system, not from argv[0], which
// is only a name when the program is started from the PATH. Empty when neither is there.
std::string findDataDir(std::string* tried) {
    std::error_code ec;
    fs::path exeDir;
    if (char* base = SDL_GetBasePath()) {
        exeDir = filePath(base);  // SDL gives UTF-8
        SDL_free(base);
    }
    if (exeDir.empty()) {
        *tried = "the program's own folder is unknown";
        return "";
    }
    exeDir = exeDir.lexically_normal();
    if (!exeDir.has_filename()) exeDir = exeDir.parent_path();  // drop the trailing separator
    const fs::path candidates[] = {exeDir / "data", exeDir.parent_path() / "share" / "brigfort"};
    for (const fs::path& p : candidates)
        if (fs::is_directory(p / "stages", ec) && fs::is_directory(p / "art", ec)) return utf8Path(p);
    *tried = "neither " + utf8Path(candidates[0]) + " nor " + utf8Path(candidates[1]) + " holds the folders art and stages";
    return "";
}

void printVersion() {
    std::printf("brigfort %s\n%s", BuildSettings::version(), buildSettingsText().c_str());
}

// Stage saves that a kill interrupted leave their temporary files behind: the stages folder's, and
// those beside the --edit file. They are removed at the next start.
void removeStageTemporaries(const std::string& editFile) {
    auto sweep = [](const std::string& folder, const std::function<bool(const std::string&)>& isTarget) {
        auto removed = FileWrite::removeStaleTemporaries(folder, isTarget);
        if (!removed.empty())
            Debug::Log(std::to_string(removed.size()) + " temporary file(s) of an unfinished save removed from " + folder);
    };
    sweep(StageLibrary::folder(), [](const std::string& target) {
        if (target.size() < 4) return false;
        std::string ext = target.substr(target.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return ext == ".txt";
    });
    if (editFile.empty()) return;
    fs::path edited = filePath(editFile);
    std::string folder = edited.parent_path().empty() ? "." : utf8Path(edited.parent_path());
    sweep(folder, [name = utf8Path(edited.filename())](const std::string& target) { return target == name; });
}

int fail(const std::string& message) {
    std::fprintf(stderr, "brigfort: %s\n", message.c_str());
    return 2;
}

// How a loop ended: its exit status, and whether its front end opened at all (a run whose window
// cannot open stops there, its scene left as it is).
struct LoopEnd {
    int status = 0;
    bool opened = true;
};

// One frame of the game, the same in every loop (each loop has pumped its own input first): the
// menu's demo learns whether the player did anything, the engine runs the frame and the front end
// draws in its drawing phase, and the saved progress gets its chance to reach the disk.
void runFrame(MenuDemo& demo, bool playerActive, float seconds) {
    demo.beforeFrame(playerActive);
    Engine::get().Frame(seconds);
    Store::tick(Engine::get().realTime);
}

// The deterministic loop: every frame lasts exactly 1 / frame-rate target. With a screenshot, the
// picture is the last frame's own, drawn in its drawing phase (before a load it asked for).
LoopEnd runHeadless(const Options& opt, const std::optional<ScriptInput>& input) {
    Engine& engine = Engine::get();
    int status = 0;
    std::string error;
    // Without --frames: an hour, or for a campaign its stages' three minutes each and their screens.
    long stages = opt.campaignFirst > 0 ? opt.campaignLast - opt.campaignFirst + 1 : 0;
    long frames = opt.frames >= 0 ? opt.frames : stages > 0 ? stages * 30L * 200 : 30L * 60 * 60;
    std::unique_ptr<Frontend> picture;
    // The menu's demo runs as in a window; a scripted action other than a dump is the player's.
    MenuDemo demo(opt.autoplay);
    std::set<long> activeFrames;
    if (input)
        for (const ScriptAction& a : input->actions())
            if (a.action != "dump") activeFrames.insert(a.frame);
    long f = 1;
    if (!opt.screenshot.empty()) engine.onDraw = [&] {
        if (f != frames) return;
        picture = std::make_unique<Frontend>();
        FrontendOptions fo;
        fo.width = opt.windowWidth; fo.height = opt.windowHeight; fo.hidden = true; fo.renderer = RendererChoice::Software; fo.sound = false;
        if (!picture->open(fo, &error)) status = fail("no picture: " + error);
        else {
            picture->draw();
            if (!picture->screenshot(opt.screenshot, &error)) status = fail(error);
        }
    };
    std::optional<CampaignRun> campaign;
    if (opt.campaignFirst > 0) campaign.emplace(opt.campaignFirst, opt.campaignLast);
    for (; f <= frames && !AppExit::requested(); ++f) {
        if (campaign) campaign->beforeFrame();
        runFrame(demo, activeFrames.count(f) > 0, 1.0f / static_cast<float>(engine.targetFrameRate > 0 ? engine.targetFrameRate : 30));
    }
    engine.onDraw = nullptr;
    return {status};
}

#ifdef __EMSCRIPTEN__
// The browser owns the loop: each animation frame that the pacer lets through runs one game
// frame. What the frames use lives past main, which the browser's loop unwinds; this never returns.
// The art, the first scene and the canvas come first, in start steps of the loop (`start`), each a
// short task of its own, so that the page answers while the game starts.
LoopEnd runWeb(const Options& opt, std::vector<std::function<bool()>> start) {
    static Frontend webFrontend;
    static WebSound webSound;
    static const Options webOpt = opt;
    // The canvas and its drawing open in a start step of their own, after main's work, and after
    // another that asks the browser how it draws WebGL.
    start.push_back([] {
        CanvasPicture::askWebGl();
        return true;
    });
    start.push_back([] {
        FrontendOptions webOptions;
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        webOptions.width = cssW > 0 ? static_cast<int>(cssW) : webOpt.windowWidth;
        webOptions.height = cssH > 0 ? static_cast<int>(cssH) : webOpt.windowHeight;
        webOptions.sound = false;  // the web sound opens at the first touch
        webOptions.renderer = webOpt.renderer;
        std::string why;
        if (!webFrontend.open(webOptions, &why)) {
            Store::close();
            fail(why);
            return false;
        }
        WebUrl::install();
        WebClipboard::install();  // in place of the front end's own, which holds the text in SDL only
        WebLineField::install();
        return true;
    });
    static MenuDemo webDemo(opt.autoplay);
    static long webFrames = 0;
    Engine::get().onDraw = [] { webFrontend.draw(); };  // in the frame's drawing phase
    WebLoop::run(std::move(start), [](float dt) {
        webFrontend.pumpEvents();
        webSound.tick();
        runFrame(webDemo, webFrontend.takeUserActivity(), dt);
        return webOpt.frames < 0 || ++webFrames < webOpt.frames;
    });
}
#else
// The window's loop: real frame times (a stall counts as 0.1 s at most), a sleep to the frame-rate
// target, a pause while the window is suspended.
LoopEnd runDesktop(const Options& opt) {
    Engine& engine = Engine::get();
    int status = 0;
    std::string error;
    Frontend frontend;
    FrontendOptions fo;
    fo.width = opt.windowWidth; fo.height = opt.windowHeight; fo.renderer = opt.renderer; fo.sound = !opt.mute;
    if (!frontend.open(fo, &error)) return {fail(error), false};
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
        runFrame(demo, frontend.takeUserActivity(), dt);
        if (AppExit::requested()) break;
        if (opt.frames >= 0 && f == opt.frames) break;  // no wait after the last frame
        int fps = engine.targetFrameRate > 0 ? engine.targetFrameRate : 30;
        auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(next);
    }
    engine.onDraw = nullptr;
    if (!opt.screenshot.empty() && !frontend.screenshot(opt.screenshot, &error)) status = fail(error);
    frontend.close();
    return {status};
}
#endif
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
    if (!opt.logFile.empty() && !Debug::setFile(opt.logFile, &error)) return fail("option --log: " + error);
    Random::seed(opt.seed);

    GameConfig& cfg = gameConfig();
    std::string dataProblem;
    cfg.dataDir = findDataDir(&dataProblem);
    if (cfg.dataDir.empty()) return fail("no game data: " + dataProblem);
    cfg.stagesDir = opt.stagesDir.empty() ? cfg.dataDir + "/stages" : opt.stagesDir;
    cfg.autoplay = opt.autoplay;
    if (opt.players == 2) PlayMode::setTwoPlayers(opt.cpuPartner ? PlayMode::Partner::Cpu : PlayMode::Partner::Person);
    if (!opt.stagesDir.empty() && !fs::is_directory(filePath(opt.stagesDir))) return fail("option --stages-dir: " + opt.stagesDir + " is not a folder");
    auto loadArt = [] {
        std::string why;
        if (!Art::load(gameConfig().dataDir + "/art", &why)) Debug::Log(why);
        return true;
    };
#ifdef __EMSCRIPTEN__
    // In the page, the art, the first scene and the canvas come in start steps of the browser's loop.
    const bool webStart = !opt.headless && opt.stagePicture <= 0;
#else
    const bool webStart = false;
#endif
    if (!webStart) loadArt();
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
    removeStageTemporaries(opt.editFile);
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
    static const std::string firstScene = opt.scene;
    auto startScene = [] {
        createAppObjects();
        Engine::get().LoadSceneNow(firstScene);
        return true;
    };
    if (!webStart) startScene();

#ifdef __EMSCRIPTEN__
    LoopEnd end = opt.headless ? runHeadless(opt, input) : runWeb(opt, {loadArt, startScene});
#else
    LoopEnd end = opt.headless ? runHeadless(opt, input) : runDesktop(opt);
#endif
    Store::close();
    if (end.opened) engine.Reset();
    return end.status;
}
