#include "stage/two_player_hud.h"

#include <string>

#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "player/player.h"
#include "stage/game_manager.h"
#include "stage/hud.h"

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
    Text* lives = label(canvas, "Lives 2", std::to_string(gm.player2Live), {kLeftColumn, kSecondRow}, 34, kSecondColour);
    lives->gameObject()->AddComponent<LiveManager>()->liveNum = gm.player2Live;
    auto* levels = CreateObject("PlayerLevels")->AddComponent<PlayerLevelLabels>();
    levels->gameManager = &gm;
    levels->first = label(canvas, "Level 1", "LV1", {kLevelAt, kFirstRow}, 21, {1, 1, 1, 1});
    levels->second = label(canvas, "Level 2", "LV1", {kLevelAt, kSecondRow}, 21, kSecondColour);
}
