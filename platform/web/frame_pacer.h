// Pacing of the browser's animation frames to the game's frame-rate target. The browser calls at
// the display's rate (60, 90, 120 Hz); a game frame runs only once its share of a second has
// passed, so every phone plays at the same pace and spends no battery on frames nobody asked for.
#pragma once

class FramePacer {
public:
    // Whether a game frame is due at `nowMs` (milliseconds, any origin) for `fps` frames a second;
    // when it is, `seconds` is the real time since the last game frame, at most 0.1 (a stall, or
    // a tab in the background, is not game time).
    bool due(double nowMs, int fps, float& seconds);

private:
    double lastMs_ = -1;
};
