#include "scenes/editor_scenes.h"

#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "editor/my_stages_controller.h"
#include "sound/menu_sounds.h"
#include "flow/progress_keys.h"
#include "menus/menu_look.h"
#include "platform/engine.h"
#include "platform/ui_kit.h"
#include "player/controller.h"
#include "scenes/battle_scene.h"
#include "scenes/game_config.h"
#include "scenes/message_scene.h"
#include "stage/game_manager.h"
#include "stage/hud.h"

void buildEditorScene() {
    EditorSession::endPlay();
    MenuLook::buildCamera();
    MenuLook::buildBackdrop(false);  // the map and the buttons reach the bottom
    addMenuSounds();
    GameObject* canvas = makeCanvas("EditorCanvas", 1);
    auto* editor = CreateObject("Editor")->AddComponent<EditorController>();
    editor->canvas = canvas;
    editor->buildMap();
    editor->buildPanel();
    editor->message_.build(canvas);
}

void buildMyStagesScene() {
    EditorSession::endPlay();
    MenuLook::buildCamera();
    MenuLook::buildBackdrop(false);  // the map and the buttons reach the bottom
    addMenuSounds();
    GameObject* canvas = makeCanvas("MyStagesCanvas", 1);
    CreateObject("MyStages")->AddComponent<MyStagesController>()->canvas = canvas;
}

void buildEditorPlayScene() {
    EditorSession::Play play = EditorSession::play();
    if (play == EditorSession::Play::None) {
        buildMessageScene("There is no stage to play here: open one in My stages.", Scenes::MyStages);
        return;
    }
    GameConfig& cfg = gameConfig();
    bool autoplay = cfg.autoplay;
    cfg.autoplay = autoplay || EditorSession::autoplay();
    buildBattleFromStage(EditorSession::playStage());
    cfg.autoplay = autoplay;
    // A test play goes back to the editor, from its end as from the pause menu; a custom play
    // shows the results (whose screen sends its buttons back to the list) and its pause menu goes
    // back to the list.
    bool test = play == EditorSession::Play::Test;
    if (auto* gm = FindObjectOfType<GameManager>(); gm && test) gm->endScene = Scenes::Editor;
    if (auto* controls = FindObjectOfType<Controller>()) controls->homeScene = test ? Scenes::Editor : Scenes::MyStages;
    if (auto* title = FindObjectOfType<StageTitle>()) title->title = EditorSession::playTitle();
}
