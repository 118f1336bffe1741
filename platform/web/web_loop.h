// The game loop on the web: the browser's frame callback (emscripten_set_main_loop on
// requestAnimationFrame) runs the frames, paced to the engine's frame-rate target.
#pragma once
#include <functional>
#include <vector>

namespace WebLoop {
// Hands `frame(seconds)` to the browser's animation frames and never returns: main's stack stays
// where it is, so what main made lives on for the loop. `frame` returns false to stop the loop.
// The steps of `start` run first, one an animation frame, so that the page takes touches and
// paints between them rather than waiting on one long start; a step that returns false stops it.
[[noreturn]] void run(std::vector<std::function<bool()>> start, std::function<bool(float seconds)> frame);
}  // namespace WebLoop
