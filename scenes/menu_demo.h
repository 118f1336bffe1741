// The menu's demo: the main menu left alone for 30 seconds plays a stage with the autoplay player,
// until a key, a click or a touch, the stage's end or a minute of play brings the menu back. The demo's play never
// reaches the saved progress: the store runs on a scratch copy meanwhile, in which "level picked"
// is the stage the demo plays, and the menu it returns to starts on a fresh copy of the saved keys
// too, so that its own start (the rating prompt's count among others) changes nothing saved.
#pragma once

class MenuDemo {
public:
    static constexpr double kIdleSeconds = 30;
    // A battle need not end by itself (the autoplay player stops driving after its own cap).
    static constexpr double kMostPlaySeconds = 60;
    explicit MenuDemo(bool autoplayOption) : autoplayOption_(autoplayOption) {}
    // Once a frame, before the engine's frame, with whether the player did anything since the last.
    void beforeFrame(bool userActive);
    bool running() const { return phase_ != Phase::Idle; }

private:
    enum class Phase {
        Idle,          // the menu or another scene, waiting for the menu to be left alone
        Playing,       // the demo's stage (and its results screen)
        Returning,     // the menu asked for, the demo's scene still in place
        MenuStarting,  // the menu in place, starting on a scratch copy of the saved keys
    };
    bool autoplayOption_;
    Phase phase_ = Phase::Idle;
    bool idleSet_ = false;
    double idleSince_ = 0;
    double playingSince_ = 0;
    int nextStage_ = 1;
};
