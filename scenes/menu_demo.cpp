#include "scenes/menu_demo.h"

#include <string>

#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "scenes/game_config.h"

void MenuDemo::beforeFrame(bool userActive) {
    Engine& engine = Engine::get();
    const std::string& scene = engine.sceneName();
    if (!idleSet_ || userActive) { idleSince_ = engine.realTime; idleSet_ = true; }
    switch (phase_) {
    case Phase::Playing:
        if (userActive || scene == Scenes::GameOver || scene == Scenes::Menu || engine.realTime - playingSince_ >= kMostPlaySeconds) {
            gameConfig().autoplay = autoplayOption_;
            engine.timeScale = 1;
            engine.LoadScene(Scenes::Menu);
            phase_ = Phase::Returning;
        }
        return;
    case Phase::Returning:
        // The demo's scene may have asked for another scene after the menu was asked for.
        if (scene != Scenes::Menu) { engine.LoadScene(Scenes::Menu); return; }
        Store::beginScratch();  // afresh: the menu starts on the saved keys as they are
        phase_ = Phase::MenuStarting;
        return;
    case Phase::MenuStarting:
        // The menu's start calls ran in the last frame; from here on the player's own.
        Store::endScratch();
        phase_ = Phase::Idle;
        idleSince_ = engine.realTime;
        return;
    case Phase::Idle:
        break;
    }
    if (scene != Scenes::Menu) {
        idleSince_ = engine.realTime;
        return;
    }
    if (engine.realTime - idleSince_ < kIdleSeconds) return;
    phase_ = Phase::Playing;
    playingSince_ = engine.realTime;
    Store::beginScratch({{Keys::LevelPicked, nextStage_}});
    gameConfig().autoplay = true;
    engine.LoadScene(Scenes::map(nextStage_));
    nextStage_ = nextStage_ % 10 + 1;
}
