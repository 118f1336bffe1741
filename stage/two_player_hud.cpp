#include "stage/two_player_hud.h"

#include <string>

#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "player/player.h"
#include "stage/game_manager.h"
#include "stage/hud.h"
#include "vocabulary/battle_margins.h"
#include "vocabulary/screen_shape.h"

namespace {
// In pixels of the 720-pixel-high canvas, as the rest of the display: the left column, the first
// player's lives row (the display's own), and the second player's below it.
constexpr Vec2 kTopMiddle{0.5f, 1.0f};
constexpr float kLeftColumn = -495;
constexpr float kFirstRow = -160, kSecondRow = -225;
constexpr float kLevelAt = -425;
constexpr Color kSecondColour{0.36f, 0.88f, 0.78f, 1};

Text* label(GameObject& canvas, const std::string& name, const std::string& text, Vec2 at, float size, Color colour) {
    Text* t = makeLabel(&canvas, name, text, kTopMiddle, at, size, colour, Text::Align::Left);
    t->gameObject()->uiRect()->pivot = {0, 0.5f};
    return t;
}

std::string levelText(const Player* p) { return "LV" + std::to_string(p ? p->tankLevel : 1); }

// The second player's row: below the first on a phone; a little lower in a narrow margin, where
// each level stands under its row.
constexpr float kNarrowSecondRow = -250;
float secondRow(Vec2 screen) { return ScreenShape::narrow(screen) ? kNarrowSecondRow : kSecondRow; }

// Keeps an element of the second player's row at its place in the left column, at the row's
// height for the screen's shape.
void inSecondRow(GameObject& o) {
    const float offset = o.transform().localPosition().x - kLeftColumn;
    GameObject* at = &o;
    o.AddComponent<ScreenShapeLayout>()->place = [at, offset](Vec2 screen) {
        at->transform().setLocalPosition({BattleMargins::column(screen, -1) + offset, secondRow(screen), 0});
    };
}

// A level beside its lives row on a phone; in a narrow margin there is no room beside the number,
// so it stands under the row, smaller, from the icon's left edge.
void placeLevel(Text& t, bool second) {
    GameObject* o = t.gameObject();
    Text* text = &t;
    o->AddComponent<ScreenShapeLayout>()->place = [o, text, second](Vec2 screen) {
        float row = second ? secondRow(screen) : kFirstRow;
        if (!ScreenShape::narrow(screen)) {
            o->transform().setLocalPosition({kLevelAt, row, 0});
            text->fontSize = 21;
            return;
        }
        o->transform().setLocalPosition({BattleMargins::column(screen, -1) - 68, row - 40, 0});
        text->fontSize = 16;
        o->uiRect()->size = {60, 18};
    };
}
}  // namespace

void PlayerLevelLabels::Update() {
    if (!gameManager) return;
    if (first) first->text = levelText(gameManager->player);
    if (second) second->text = levelText(gameManager->player2);
}

void buildTwoPlayerHud(GameObject& canvas, GameManager& gm) {
    // The enemies' number and icons stand higher, clear of the second player's fire button.
    constexpr float kEnemiesHigher = 50;
    for (const char* name : {"Enemies", "EnemiesIcon", "EnemyIcons"})
        if (GameObject* o = FindByName(name)) o->transform().setLocalPosition(o->transform().localPosition() + Vec3{0, kEnemiesHigher, 0});
    Image* icon = makeImage(&canvas, "Lives 2Icon", "icon_life", kTopMiddle, {kLeftColumn - 40, kSecondRow}, {56, 56});
    icon->color = kSecondColour;
    inSecondRow(*icon->gameObject());
    Text* lives = label(canvas, "Lives 2", std::to_string(gm.player2Live), {kLeftColumn, kSecondRow}, 34, kSecondColour);
    inSecondRow(*lives->gameObject());
    lives->gameObject()->AddComponent<LiveManager>()->liveNum = gm.player2Live;
    auto* levels = CreateObject("PlayerLevels")->AddComponent<PlayerLevelLabels>();
    levels->gameManager = &gm;
    levels->first = label(canvas, "Level 1", "LV1", {kLevelAt, kFirstRow}, 21, {1, 1, 1, 1});
    levels->second = label(canvas, "Level 2", "LV1", {kLevelAt, kSecondRow}, 21, kSecondColour);
    placeLevel(*levels->first, false);
    placeLevel(*levels->second, true);
}
