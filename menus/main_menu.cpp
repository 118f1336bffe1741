#include "menus/main_menu.h"

#include <algorithm>

#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/url.h"
#include "services/build_settings.h"

std::string MainMenu::moreGamesAddress() {
    return std::string("https://") + BuildSettings::storeWebHost() + "/store/search?q=pub:lavisto&c=apps";
}

void MainMenu::Start() {
    // The menu is where the mode is chosen: it opens on one player (its demo plays one too).
    PlayMode::setOnePlayer();
    levelPicked = PlayerPrefs::GetInt(Keys::LevelPicked);
    Time::setTargetFrameRate(30);
    // "level unlock" reaches 86 once the last stage is won; the menu never picks past the last stage.
    int unlock = std::min(PlayerPrefs::GetInt(Keys::LevelUnlock), Scenes::kStageCount);
    if (unlock > levelPicked) {
        levelPicked = unlock;
        PlayerPrefs::SetInt(Keys::LevelPicked, unlock);
    }
    if (levelPicked == 0) {
        levelPicked = 1;
        PlayerPrefs::SetInt(Keys::LevelPicked, 1);
    }
    PlayerPrefs::SetInt(Keys::LevelUnlock, levelPicked);
}

void MainMenu::OnPlay() {
    Debug::Log("On Play!");
    PlayMode::setOnePlayer();
    SceneManager::LoadScene(Scenes::LevelPick);
}

void MainMenu::OnShop() { Debug::Log("On Shop!"); }

void MainMenu::BtnMoreGame() { Application::OpenURL(moreGamesAddress()); }

void MainMenu::BtnRank() {}
