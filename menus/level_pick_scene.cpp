// The scene "LevelPick": the stage buttons in pages (made by the picker at start), the page
// arrows, the page number, and the play and home buttons.
#include "editor/editor_look.h"
#include "editor/editor_session.h"
#include "flow/menu_sounds.h"
#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "menus/level_button_template.h"
#include "menus/level_pick_manager.h"
#include "menus/menu_look.h"
#include "menus/menu_scenes.h"
#include "menus/swipe.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/ui_kit.h"

void buildLevelPickScene() {
    MenuLook::buildCamera();
    MenuLook::buildBackdrop();

    // The buttons lay out in real screen pixels: the picker scales them by the screen's height.
    GameObject* grid = makeCanvas("LevelGrid", 1, 0);
    auto* picker = grid->AddComponent<LevelPickManager>();
    picker->levelButton = levelButtonTemplate();
    picker->numOfLevel = Scenes::kStageCount;
    CreateObject("Swipe")->AddComponent<Swipe>();
    addMenuSounds();

    GameObject* canvas = makeCanvas("LevelPickCanvas", 2);
    makeLabel(canvas, "Title", "SELECT STAGE", {0.5f, 1}, {0, -50}, 28, MenuLook::kGold);
    // Two players pick from the same unlocked stages; the picker says whose game it is.
    if (PlayMode::twoPlayers()) makeLabel(canvas, "ModeLabel", PlayMode::caption(), {0.5f, 1}, {0, -20}, 18, MenuLook::kGreenText);
    picker->pageLabel = makeLabel(canvas, "PageLabel", "1 / 9", {0.5f, 0.5f}, {0, -95}, 18, MenuLook::kFrame);
    // Beside the grid, at the height of its middle (0.615 of the screen's height).
    picker->previousButton =
        makeButton(canvas, "PreviousButton", "btn_prev", {0, 0.5f}, {70, 83}, {96, 96}, [picker] { picker->OnPrevious(); })
            ->gameObject();
    picker->nextButton =
        makeButton(canvas, "NextButton", "btn_next", {1, 0.5f}, {-70, 83}, {96, 96}, [picker] { picker->OnNext(); })
            ->gameObject();
    makeButton(canvas, "PlayButton", "btn_play", {0.5f, 0}, {0, 120}, {112, 112}, [picker] { picker->OnPlay(); });
    GameObject* plate = makeImage(canvas, "PlayLabelPlate", "", {0.5f, 0}, {0, 42}, {190, 36}, MenuLook::kPlate)->gameObject();
    // A player who has not played a stage yet has nothing to continue.
    bool played = PlayerPrefs::GetInt(Keys::TimesPlayed) > 0 || PlayerPrefs::GetInt(Keys::LevelUnlock) > 1;
    makeLabel(plate, "PlayLabel", played ? "CONTINUE" : "START", {0.5f, 0.5f}, {0, 0}, 18, MenuLook::kGold);
    makeButton(canvas, "HomeButton", "btn_home", {0, 0}, {70, 70}, {80, 80}, [picker] { picker->Home(); });
    // Beside home: the stage editor and the player's own stages.
    EditorLook::textButton(canvas, "MakeButton", "MAKE", {0, 0}, {190, 70}, {120, 60}, [] { SceneManager::LoadScene(Scenes::Editor); });
    EditorLook::textButton(canvas, "MyStagesButton", "MY STAGES", {0, 0}, {360, 70}, {200, 60},
                           [] { SceneManager::LoadScene(Scenes::MyStages); });
}
