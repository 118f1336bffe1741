#include "editor/editor_scenes.h"
#include "editor/editor_session.h"
#include "flow/progress_keys.h"
#include "menus/menu_scenes.h"
#include "platform/engine.h"
#include "scenes/battle_scene.h"
#include "scenes/game_config.h"
#include "services/build_settings.h"

GameConfig& gameConfig() {
    static GameConfig config{std::string(BuildSettings::dataDir()) + "/stages", BuildSettings::dataDir(), false};
    return config;
}

void registerGameScenes() {
    Engine& e = Engine::get();
    // During a test play or a custom play some loads go elsewhere (EditorSession::redirect).
    e.registerScene(Scenes::Menu, [](const std::string& n) { if (!buildRedirect(n)) buildMenuScene(); });
    e.registerScene(Scenes::LevelPick, [](const std::string& n) { if (!buildRedirect(n)) buildLevelPickScene(); });
    e.registerScene(Scenes::GameOver, [](const std::string& n) { if (!buildRedirect(n)) buildGameOverScene(); });
    e.registerScenePrefix(Scenes::MapPrefix, [](const std::string& name) { if (!buildRedirect(name)) buildBattleScene(name); });
    e.registerScene(EditorScenes::Editor, [](const std::string&) { buildEditorScene(); });
    e.registerScene(EditorScenes::MyStages, [](const std::string&) { buildMyStagesScene(); });
    e.registerScene(EditorScenes::TestPlay, [](const std::string&) { buildEditorPlayScene(); });
    e.registerScene(EditorScenes::CustomPlay, [](const std::string&) { buildEditorPlayScene(); });
}
