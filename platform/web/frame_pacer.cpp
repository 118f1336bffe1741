#include "platform/web/frame_pacer.h"

namespace {
// Animation frames come a little early or late; a frame this close to its time runs now rather
// than a whole display refresh later.
constexpr double kEarlyMs = 4.0;
}  // namespace

bool FramePacer::due(double nowMs, int fps, float& seconds) {
    if (fps <= 0) fps = 30;
    if (lastMs_ < 0) {
        lastMs_ = nowMs;
        seconds = 1.0f / static_cast<float>(fps);
        return true;
    }
    double interval = 1000.0 / fps;
    double elapsed = nowMs - lastMs_;
    if (elapsed < interval - kEarlyMs) return false;
    // The next frame is due one interval after this one was due, so early and late frames even
    // out instead of drifting to the display's slower multiples.
    lastMs_ = elapsed > 2 * interval ? nowMs : lastMs_ + interval;
    seconds = static_cast<float>(elapsed / 1000.0);
    if (seconds > 0.1f) seconds = 0.1f;
    if (seconds <= 0) seconds = 1.0f / static_cast<float>(fps);
    return true;
}
