/*
 * Assembles the editor's scenes from the state held in `EditorSession`. The editor and the stage
 * list first end a play still running, while the play scene needs one and shows a message without
 * it. `buildRedirect` asks the session whether a requested scene should be swapped for another.
 */
#include "editor/editor_scenes.h"

#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "editor/my_stages_controller.h"
#include "menus/menu_look.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "scenes/battle_scene.h"
#include "scenes/game_config.h"
#include "scenes/message_scene.h"
#include "platform/ui_kit.h"

void buildEditorScene() {
    EditorSession::endPlay();
    MenuLook::buildCamera();
    MenuLook::buildBackdrop();
    GameObject* canvas = makeCanvas("EditorCanvas", 1);
    auto* editor = CreateObject("Editor")->AddComponent<EditorController>();
    // The canvas must be set before `buildMap`, which parents its objects to it.
    editor->canvas = canvas;
    editor->buildMap();
    editor->buildPanel();
    editor->message_.build(canvas);
}

void buildMyStagesScene() {
    EditorSession::endPlay();
    MenuLook::buildCamera();
    MenuLook::buildBackdrop();
    GameObject* canvas = makeCanvas("MyStagesCanvas", 1);
    CreateObject("MyStages")->AddComponent<MyStagesController>()->canvas = canvas;
}

void buildEditorPlayScene() {
    if (EditorSession::play() == EditorSession::Play::None) {
        buildMessageScene("There is no stage to play here: open one in My stages.", EditorScenes::MyStages);
        return;
    }
    GameConfig& cfg = gameConfig();
    bool autoplay = cfg.autoplay;
    // Either source can turn autoplay on. The setting is changed only while the battle is built
    // and then put back, so a test play's choice does not linger in the config.
    cfg.autoplay = autoplay || EditorSession::autoplay();
    buildBattleFromStage(EditorSession::playStage());
    cfg.autoplay = autoplay;
}

bool buildRedirect(const std::string& scene) {
    auto to = EditorSession::redirect(scene);
    // False means nothing was built, so the caller can go on with the scene it asked for.
    if (!to) return false;
    MenuLook::buildCamera();
    SceneManager::LoadScene(*to);
    return true;
}
