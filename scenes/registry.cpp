#include "flow/progress_keys.h"
#include "menus/menu_scenes.h"
#include "menus/settings_panel.h"
#include "platform/engine.h"
#include "player/device_bindings.h"
#include "scenes/battle_scene.h"
#include "scenes/editor_scenes.h"
#include "scenes/game_config.h"
#include "services/build_settings.h"
#include "sound/sound_designs.h"

GameConfig& gameConfig() {
    // Made on the first call and kept, so autoplay switched on by the menu demo lasts until it is
    // switched back.
    static GameConfig config{std::string(BuildSettings::dataDir()) + "/stages", BuildSettings::dataDir(), false};
    return config;
}

void registerGameScenes() {
    SoundDesigns::install();  // the game's sounds, before any scene asks for a clip
    DeviceBindings::install();  // keys, pads and the scripted input work the game's controls
    SettingsPanel::install();   // the pause menu's settings button opens the menus' panel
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
