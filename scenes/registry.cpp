#include "flow/progress_keys.h"
#include "menus/menu_scenes.h"
#include "platform/engine.h"
#include "scenes/battle_scene.h"
#include "scenes/editor_scenes.h"
#include "scenes/game_config.h"
#include "services/build_settings.h"

GameConfig& gameConfig() {
    static GameConfig config{std::string(BuildSettings::dataDir()) + "/stages", BuildSettings::dataDir(), false};
    return config;
}

void registerGameScenes() {
    Engine& e = Engine::get();
    e.registerScene(Scenes::Menu, [](const std::string&) { buildMenuScene(); });
    e.registerScene(Scenes::LevelPick, [](const std::string&) { buildLevelPickScene(); });
    e.registerScene(Scenes::GameOver, [](const std::string&) { buildGameOverScene(); });
    e.registerScenePrefix(Scenes::MapPrefix, [](const std::string& name) { buildBattleScene(name); });
    e.registerScene(Scenes::Editor, [](const std::string&) { buildEditorScene(); });
    e.registerScene(Scenes::MyStages, [](const std::string&) { buildMyStagesScene(); });
    e.registerScene(Scenes::TestPlay, [](const std::string&) { buildEditorPlayScene(); });
    e.registerScene(Scenes::CustomPlay, [](const std::string&) { buildEditorPlayScene(); });
}
