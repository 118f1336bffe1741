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
    if (running_) {
        if (userActive || scene == Scenes::GameOver || scene == Scenes::Menu) {
            running_ = false;
            gameConfig().autoplay = autoplayOption_;
            Store::endScratch();
            engine.timeScale = 1;
            engine.LoadScene(Scenes::Menu);
            idleSince_ = engine.realTime;
        }
        return;
    }
    if (scene != Scenes::Menu) {
        idleSince_ = engine.realTime;
        return;
    }
    if (engine.realTime - idleSince_ < kIdleSeconds) return;
    running_ = true;
    Store::beginScratch();
    gameConfig().autoplay = true;
    engine.LoadScene(Scenes::map(nextStage_));
    nextStage_ = nextStage_ % 10 + 1;
}
