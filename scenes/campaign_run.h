// A run of stages one after another by the autoplay player, through the game's own screens as a
// player goes: the menu's play button, the stage's button in the level picker, and at a battle's
// end the results screen's next button (a won stage) or its home button and the picker again (a
// lost one, the player moving on). A battle still running after the autoplay player's three minutes
// is left through its pause menu. The run ends once the last stage's result is in.
#pragma once
#include <string>

class CampaignRun {
public:
    static constexpr double kBattleSeconds = 181;  // the autoplay player reports at 180

    CampaignRun(int first, int last) : first_(first), last_(last), next_(first) {}
    // Once a frame, before the engine's frame: presses what a player would press now.
    void beforeFrame();
    bool finished() const { return finished_; }
    int won() const { return won_; }
    int played() const { return played_; }

private:
    void resultIn(bool won);

    int first_, last_, next_;
    int playing_ = 0;  // the stage of the battle under way
    std::string scene_;
    int framesInScene_ = 0;
    double sceneStart_ = 0;
    bool pauseAsked_ = false;
    bool finished_ = false;
    int won_ = 0, played_ = 0;
};
