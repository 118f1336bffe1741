#include "platform/web/web_loop.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/engine.h"
#include "platform/player_actions.h"
#include "platform/web/frame_pacer.h"

// The page learns when the first frame has been drawn (it drops its loading note, and the size
// bench reads the time since navigation).
EM_JS(void, brigfort_first_frame_drawn, (), {
    Module.firstFrameAt = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// Whether the player looked away since the last frame: the page was hidden or lost the focus
// (page.js notes it), or it shows the cover that asks an upright phone to turn.
EM_JS(int, brigfort_page_looked_away, (), {
    var away = Module.brigfortLookedAway ? 1 : 0;
    Module.brigfortLookedAway = false;
    if (Module.brigfortCoverShown && Module.brigfortCoverShown()) away = 1;
    return away;
});

namespace {
std::vector<std::function<bool()>> g_start;
std::size_t g_started = 0;
std::function<bool(float)> g_frame;
bool g_drewOne = false;
FramePacer g_pacer;

void animationFrame() {
    if (g_started < g_start.size()) {
        if (!g_start[g_started++]()) emscripten_cancel_main_loop();
        return;
    }
    float seconds = 0;
    if (!g_pacer.due(emscripten_get_now(), Engine::get().targetFrameRate, seconds)) return;
    // Before the frame's input: a battle does not go on where the player cannot see it.
    if (brigfort_page_looked_away()) PlayerActions::send(PlayerActions::Kind::LookAway, PlayerActions::Device::Window);
    if (!g_frame(seconds)) {
        emscripten_cancel_main_loop();
        return;
    }
    if (!g_drewOne) {
        g_drewOne = true;
        brigfort_first_frame_drawn();
    }
}
}  // namespace

namespace WebLoop {
void run(std::vector<std::function<bool()>> start, std::function<bool(float)> frame) {
    g_start = std::move(start);
    g_frame = std::move(frame);
    // 0 frames a second: the browser's requestAnimationFrame; the pacer picks the frames to run.
    emscripten_set_main_loop(animationFrame, 0, 1);
    std::abort();  // not reached: the call above unwinds main into the browser's loop
}
}  // namespace WebLoop
