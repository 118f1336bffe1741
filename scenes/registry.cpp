#include "editor/editor_scenes.h"
#include "editor/editor_session.h"
#include "flow/progress_keys.h"
#include "menus/menu_scenes.h"
#include "platform/engine.h"
#include "scenes/battle_scene.h"
#include "scenes/game_config.h"

GameConfig& gameConfig() {
    static GameConfig config{BRIGFORT_DATA_DIR "/stages", BRIGFORT_DATA_DIR, false};
    return config;
}

void registerGameScenes() {
    Engine& e = Engine::get();
    // During a test play or a custom play some loads go elsewhere (EditorSession::redirect).
    e.RegisterScene(Scenes::Menu, [](const std::string& n) { if (!buildRedirect(n)) buildMenuScene(); });
    e.RegisterScene(Scenes::LevelPick, [](const std::string& n) { if (!buildRedirect(n)) buildLevelPickScene(); });
    e.RegisterScene(Scenes::GameOver, [](const std::string& n) { if (!buildRedirect(n)) buildGameOverScene(); });
    e.RegisterScenePrefix(Scenes::MapPrefix, [](const std::string& name) { if (!buildRedirect(name)) buildBattleScene(name); });
    e.RegisterScene(EditorScenes::Editor, [](const std::string&) { buildEditorScene(); });
    e.RegisterScene(EditorScenes::MyStages, [](const std::string&) { buildMyStagesScene(); });
    e.RegisterScene(EditorScenes::TestPlay, [](const std::string&) { buildEditorPlayScene(); });
    e.RegisterScene(EditorScenes::CustomPlay, [](const std::string&) { buildEditorPlayScene(); });
}
