// The menu's demo: the main menu left alone for 30 seconds plays a stage with the autoplay player,
// until a key, a click or a touch (or the stage's end) brings the menu back. The demo's play never
// reaches the saved progress: the store runs on a scratch copy meanwhile.
#pragma once

class MenuDemo {
public:
    static constexpr double kIdleSeconds = 30;
    explicit MenuDemo(bool autoplayOption) : autoplayOption_(autoplayOption) {}
    // Once a frame, before the engine's frame, with whether the player did anything since the last.
    void beforeFrame(bool userActive);
    bool running() const { return running_; }

private:
    bool autoplayOption_;
    bool running_ = false;
    bool idleSet_ = false;
    double idleSince_ = 0;
    int nextStage_ = 1;
};
