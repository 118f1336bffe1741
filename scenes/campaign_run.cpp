#include "scenes/campaign_run.h"

#include "flow/progress_keys.h"
#include "flow/stage_control.h"
#include "platform/app_exit.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_objects.h"
#include "platform/store.h"
#include "platform/time.h"

namespace {
// Frames a screen is given to start before anything on it is pressed.
constexpr int kSettleFrames = 3;
}  // namespace

void CampaignRun::resultIn(bool won) {
    ++played_;
    if (won) ++won_;
    next_ = playing_ + 1;
    if (playing_ >= last_) {
        finished_ = true;
        Debug::Log("Campaign run: stages=" + std::to_string(first_) + "-" + std::to_string(last_) + " played=" + std::to_string(played_) +
                   " won=" + std::to_string(won_));
        AppExit::request();
    }
}

void CampaignRun::beforeFrame() {
    if (finished_) return;
    const std::string& scene = Engine::get().sceneName();
    if (scene != scene_) {
        scene_ = scene;
        framesInScene_ = 0;
        sceneStart_ = Time::time();
        pauseAsked_ = false;
        if (scene.rfind(Scenes::MapPrefix, 0) == 0) playing_ = PlayerPrefs::GetInt(Keys::LevelPicked);
    }
    if (++framesInScene_ <= kSettleFrames) return;
    if (scene == Scenes::Menu) {
        VirtualControls::press("PlayButton");
        VirtualControls::press("LaterButton");  // the rating prompt, when it asks, stands in front of the menu
    } else if (scene == Scenes::LevelPick) {
        VirtualControls::press("Level " + std::to_string(next_));
    } else if (scene.rfind(Scenes::MapPrefix, 0) == 0) {
        if (Time::time() - sceneStart_ < kBattleSeconds) return;
        // A battle won or lost just now shows its results screen in a moment.
        if (auto* stage = FindObjectOfType<StageControl>(); stage && stage->isGameOverStatus()) return;
        // Out of time: the autoplay player has given its result; home through the pause menu.
        if (!pauseAsked_) {
            VirtualControls::press("PauseButton");
            pauseAsked_ = true;
            resultIn(false);
        } else {
            VirtualControls::press("HomeButton");
        }
    } else if (scene == Scenes::GameOver) {
        // The buttons take their places once the count of the kills is done; until then a press is refused.
        if (framesInScene_ == kSettleFrames + 1) resultIn(PlayerPrefs::GetString(Keys::IsGameSuccess) == "TRUE");
        if (finished_) return;
        VirtualControls::press(PlayerPrefs::GetString(Keys::IsGameSuccess) == "TRUE" ? "PlayButton" : "HomeButton");
    } else {
        VirtualControls::press("HomeButton");  // a message screen (a stage that cannot be read) leads home
    }
}
