#include "flow/progress_keys.h"
#include "flow/sound_designs.h"
#include "menus/menu_scenes.h"
#include "platform/engine.h"
#include "player/device_bindings.h"
#include "scenes/battle_scene.h"
#include "scenes/editor_scenes.h"
#include "scenes/game_config.h"
#include "services/build_settings.h"

GameConfig& gameConfig() {
    static GameConfig config{std::string(BuildSettings::dataDir()) + "/stages", BuildSettings::dataDir(), false};
    return config;
}

void registerGameScenes() {
    SoundDesigns::install();  // the game's sounds, before any scene asks for a clip
    DeviceBindings::install();  // keys, pads and the scripted input work the game's controls
    Engine& e = Engine::get();
    e.RegisterScene(Scenes::Menu, [](const std::string&) { buildMenuScene(); });
    e.RegisterScene(Scenes::LevelPick, [](const std::string&) { buildLevelPickScene(); });
    e.RegisterScene(Scenes::GameOver, [](const std::string&) { buildGameOverScene(); });
    e.RegisterScenePrefix(Scenes::MapPrefix, [](const std::string& name) { buildBattleScene(name); });
    e.RegisterScene(Scenes::Editor, [](const std::string&) { buildEditorScene(); });
    e.RegisterScene(Scenes::MyStages, [](const std::string&) { buildMyStagesScene(); });
    e.RegisterScene(Scenes::TestPlay, [](const std::string&) { buildEditorPlayScene(); });
    e.RegisterScene(Scenes::CustomPlay, [](const std::string&) { buildEditorPlayScene(); });
}
