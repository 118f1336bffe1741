// The scene "LevelPick": the stage buttons in pages (made by the picker at start), the page
// arrows, the page number, and the play and home buttons.
#include "editor/editor_look.h"
#include "editor/editor_session.h"
#include "sound/menu_sounds.h"
#include "vocabulary/screen_shape.h"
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

namespace {
struct Place {
    Vec2 anchor, pos, size;
};

// A control at its phone's place, or at another on a narrower screen.
void placeForShape(GameObject* o, Place phone, Place narrow) {
    o->AddComponent<ScreenShapeLayout>()->place = [o, phone, narrow](Vec2 screen) {
        const Place& p = ScreenShape::narrow(screen) ? narrow : phone;
        UIRect* r = o->uiRect();
        r->anchor = p.anchor;
        r->size = p.size;
        o->transform().setLocalPosition({p.pos.x, p.pos.y, 0});
    };
}
}  // namespace

// On a phone the page arrows stand beside the grid and the editor's buttons beside home. A
// narrower screen has no room beside the grid, which is sized by the screen's height: the arrows
// stand in a row with the page number under the grid, and the editor's buttons at the bottom right,
// clear of the play button.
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
    Vec2 labelSize = picker->pageLabel->gameObject()->uiRect()->size;
    placeForShape(picker->pageLabel->gameObject(), {{0.5f, 0.5f}, {0, -95}, labelSize}, {{0.5f, 0.5f}, {0, -126}, labelSize});
    // Beside the grid, at the height of its middle (0.615 of the screen's height).
    picker->previousButton =
        makeButton(canvas, "PreviousButton", "btn_prev", {0, 0.5f}, {70, 83}, {96, 96}, [picker] { picker->OnPrevious(); })
            ->gameObject();
    placeForShape(picker->previousButton, {{0, 0.5f}, {70, 83}, {96, 96}}, {{0.5f, 0.5f}, {-150, -126}, {80, 80}});
    picker->nextButton =
        makeButton(canvas, "NextButton", "btn_next", {1, 0.5f}, {-70, 83}, {96, 96}, [picker] { picker->OnNext(); })
            ->gameObject();
    placeForShape(picker->nextButton, {{1, 0.5f}, {-70, 83}, {96, 96}}, {{0.5f, 0.5f}, {150, -126}, {80, 80}});
    makeButton(canvas, "PlayButton", "btn_play", {0.5f, 0}, {0, 120}, {112, 112}, [picker] { picker->OnPlay(); });
    GameObject* plate = makeImage(canvas, "PlayLabelPlate", "", {0.5f, 0}, {0, 42}, {190, 36}, MenuLook::kPlate)->gameObject();
    // A player who has not played a stage yet has nothing to continue.
    bool played = PlayerPrefs::GetInt(Keys::TimesPlayed) > 0 || PlayerPrefs::GetInt(Keys::LevelUnlock) > 1;
    makeLabel(plate, "PlayLabel", played ? "CONTINUE" : "START", {0.5f, 0.5f}, {0, 0}, 18, MenuLook::kGold);
    makeButton(canvas, "HomeButton", "btn_home", {0, 0}, {70, 70}, {80, 80}, [picker] { picker->Home(); });
    // Beside home: the stage editor and the player's own stages.
    auto make = EditorLook::textButton(canvas, "MakeButton", "MAKE", {0, 0}, {190, 70}, {120, 60},
                                       [] { SceneManager::LoadScene(Scenes::Editor); });
    placeForShape(make.button->gameObject(), {{0, 0}, {190, 70}, {120, 60}}, {{1, 0}, {-300, 70}, {120, 60}});
    auto mine = EditorLook::textButton(canvas, "MyStagesButton", "MY STAGES", {0, 0}, {360, 70}, {200, 60},
                                       [] { SceneManager::LoadScene(Scenes::MyStages); });
    placeForShape(mine.button->gameObject(), {{0, 0}, {360, 70}, {200, 60}}, {{1, 0}, {-120, 70}, {200, 60}});
}
