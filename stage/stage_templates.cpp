// The stage controller's templates (item, points popup, game-over and pause labels) and the
// battle screen's heads-up display.
//
// Layout of the display, in pixels of the 720-pixel-high canvas: the standard map fills the middle
// of the screen (about 680 pixels square), so the display stands in the two columns beside it,
// centred 495 pixels left and right of the screen's middle (on a 16:9 screen each column is 300
// pixels wide); on a narrower screen the columns stand in the middle of the room left beside the
// map (about 140 pixels at 4:3, vocabulary/battle_margins.h). The controls own the bottom corners and the
// top-right corner (pause), so the left column holds the stage number and the lives at its top, and
// the right column the enemies-left number and the enemy icons in its middle band.
#include "stage/stage_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vocabulary/battle_margins.h"
#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "stage/game_manager.h"
#include "stage/hud.h"
#include "stage/itiem.h"

namespace {
constexpr Vec2 kTopMiddle{0.5f, 1.0f};
constexpr float kLeftColumn = -495, kRightColumn = 495;
constexpr float kMapHalfWidth = 340;  // the standard map, 26 tiles of about 26 pixels
constexpr float kHudFont = 34;   // capital height of the display's numbers
constexpr float kHudIcon = 56;   // size of the icons beside them
constexpr float kEnemyIcon = 28; // one enemy tank still to come
constexpr float kEnemyPitch = 32;
constexpr int kEnemyRows = 5;    // rows before the grid widens instead of growing down
constexpr int kMaxColumns = 8;
// Labels over the map (the popups, the game-over and pause labels) stand on an opaque plate of the
// night's colour, so that they read the same over brick, rock, forest, water and bursts.
constexpr Color kLabelPlate = Palette::kNight;

// Keeps an element of a side column at its place in the column (made at a phone's), wherever the
// column stands for the screen's shape.
void inColumn(GameObject& o) {
    Vec3 phone = o.transform().localPosition();
    int side = phone.x < 0 ? -1 : 1;
    float offset = phone.x - side * BattleMargins::kPhoneColumn;
    GameObject* at = &o;
    o.AddComponent<ScreenShapeLayout>()->place = [at, side, offset, phone](Vec2 screen) {
        at->transform().setLocalPosition({BattleMargins::column(screen, side) + offset, phone.y, phone.z});
    };
}

// A number beside its icon: the icon's right edge, a gap, then the text, left-aligned so that a
// number that grows a digit grows away from the icon.
Text* iconAndNumber(GameObject& canvas, const std::string& name, const char* icon, Vec2 at, const std::string& text) {
    inColumn(*makeImage(&canvas, name + "Icon", icon, kTopMiddle, {at.x - 40, at.y}, {kHudIcon, kHudIcon})->gameObject());
    GameObject* o = makeRect(&canvas, name, kTopMiddle, {at.x, at.y}, {110, kHudFont * 1.6f}, {0, 0.5f});
    inColumn(*o);
    // In a narrow margin the number's room ends at the map's edge (left) or the screen's (right).
    o->AddComponent<ScreenShapeLayout>()->place = [o](Vec2 screen) {
        float x = o->transform().localPosition().x;
        float end = x < 0 ? -BattleMargins::mapHalfWidth(screen) : BattleMargins::canvasWidth(screen) / 2;
        o->uiRect()->size.x = ScreenShape::narrow(screen) ? std::min(110.0f, end - x - 2) : 110.0f;
    };
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = kHudFont;
    t->align = Text::Align::Left;
    return t;
}

TemplateRef enemyIconTemplate() {
    static const TemplateRef t = makeTemplate("EnemyIcon", [](GameObject& o) {
        auto* r = o.AddComponent<UIRect>();
        r->size = {kEnemyIcon, kEnemyIcon};
        o.AddComponent<Image>()->sprite = "icon_enemy";
    });
    return t;
}

// A world object with a screen-layer text pinned over it, in a canvas of its own drawn above the
// battle canvas, on a plate that keeps it readable over any tile or burst.
void pinnedText(GameObject& world, const std::string& name, const std::string& text, float fontSize, Color color, int sortOrder) {
    GameObject* canvas = CreateObject(name + "Canvas", &world);
    auto* c = canvas->AddComponent<UIRect>();
    c->setFillScreen(true);
    c->referenceHeight = 720;
    c->sortOrder = sortOrder;
    GameObject* label = makeRect(canvas, name, {0.5f, 0.5f}, {0, 0}, plateAround(text, fontSize));
    label->AddComponent<Image>()->color = kLabelPlate;
    auto* t = label->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    label->AddComponent<WorldPinnedLabel>();
}

// A popup over the map: a text on its plate that grows and goes (DestroyPoint); the plate fits the
// text once the text is written, after the popup is made.
TemplateRef popupTemplate(const std::string& name, Color color) {
    return makeTemplate(name, [color](GameObject& o) {
        auto* r = o.AddComponent<UIRect>();
        r->size = {110, 36};
        o.AddComponent<Image>()->color = kLabelPlate;
        auto* text = o.AddComponent<Text>();
        text->fontSize = 18;  // 27 once the popup has grown to 1.5
        text->color = color;
        o.AddComponent<DestroyPoint>();
        o.AddComponent<PlateFit>();
    });
}
}  // namespace

// The item: its picture by code, and a trigger that both kinds of tank meet (the item itself
// tells the player's tank from the others).
TemplateRef itemTemplate(float rangeX, float rangeY) {
    return makeTemplate("Itiem", [rangeX, rangeY](GameObject& o) {
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = "item_1";
        r->size = {0.48f, 0.48f};
        r->order = DrawOrder::Item;
        auto* a = o.AddComponent<Animator>();
        for (int code = 1; code <= 6; ++code) {
            std::string picture = "item_" + std::to_string(code);
            a->AddState({picture, {picture}, 1, true, Animator::Condition().integerIn("itiemCode", code, code)});
        }
        auto* c = o.AddComponent<BoxCollider2D>();
        c->setSize({0.40f, 0.40f});
        c->setTrigger(true);
        c->setCategory(Layer::Item);
        c->setMask(Layer::PlayerTank | Layer::EnemyTank);
        auto* item = o.AddComponent<Itiem>();
        item->range_x = rangeX;
        item->range_y = rangeY;
    });
}

TemplateRef pointPopupTemplate() {
    static const TemplateRef t = popupTemplate("PointPopup", {1.0f, 0.92f, 0.45f, 1});
    return t;
}

TemplateRef itemNamePopupTemplate() {
    static const TemplateRef t = popupTemplate("ItemNamePopup", {0.55f, 0.9f, 1.0f, 1});
    return t;
}

TemplateRef gameOverLabelTemplate() {
    static const TemplateRef t = makeTemplate("GameOverLabel", [](GameObject& o) {
        o.AddComponent<GameOverLable>();
        pinnedText(o, "GameOverText", "GAME OVER", 40, {0.95f, 0.27f, 0.15f, 1}, 20);
    });
    return t;
}

TemplateRef pauseLabelTemplate() {
    static const TemplateRef t = makeTemplate("PauseLabel", [](GameObject& o) {
        pinnedText(o, "PausedText", "PAUSED", 44, {1, 1, 1, 1}, 30);
    });
    return t;
}

void buildHud(GameObject& canvas, GameManager& gameManager) {
    const Vec2 screen = Engine::get().ui().screenSize;
    Text* stage = iconAndNumber(canvas, "Stage", "icon_flag", {kLeftColumn, -80}, "1");
    stage->gameObject()->AddComponent<MapManager>();
    // A stage of the player's own is named by its title in place of the number (set by its scene);
    // the room ends a few pixels short of the map's left edge, for the screen the battle opens on.
    auto* title = stage->gameObject()->AddComponent<StageTitle>();
    title->room = -kMapHalfWidth - kLeftColumn - 6;
    if (ScreenShape::narrow(screen)) title->room = BattleMargins::sideRoom(screen) / 2 - 6;

    Text* lives = iconAndNumber(canvas, "Lives", "icon_life", {kLeftColumn, -160}, std::to_string(gameManager.playerLive));
    // The label shows its own number at start; the scene sets it to the stage's lives.
    lives->gameObject()->AddComponent<LiveManager>()->liveNum = gameManager.playerLive;

    int total = gameManager.botsToSend();
    gameManager.Numbot = iconAndNumber(canvas, "Enemies", "icon_enemy", {kRightColumn, -190}, std::to_string(total));
    gameManager.Numbot->gameObject()->AddComponent<BlinkOnChange>();

    // Up to 40 tanks the icons keep their size in rows of 4 to 8; a larger count shrinks the whole
    // grid (and with it the grid's own offsets) so that it stays in the band between the pause and
    // fire buttons. A narrow screen's margin holds fewer columns, so fewer tanks keep the full size.
    int maxColumns = kMaxColumns;
    if (ScreenShape::narrow(screen))
        maxColumns = std::clamp(static_cast<int>((BattleMargins::sideRoom(screen) - 8) / kEnemyPitch), 2, kMaxColumns);
    const int fullSize = kEnemyRows * maxColumns;
    float shrink = total > fullSize ? std::sqrt(static_cast<float>(fullSize) / static_cast<float>(total)) : 1.0f;
    int columns = total > fullSize ? static_cast<int>(maxColumns / shrink)
                                   : std::clamp((total + kEnemyRows - 1) / kEnemyRows, std::min(4, maxColumns), maxColumns);
    float pitch = kEnemyPitch * shrink;
    // The grid's first icon stands 50 pixels right of and 70 below the grid object.
    Vec2 firstIcon{kRightColumn - (columns - 1) * pitch / 2, -262};
    GameObject* gridObj = makeRect(&canvas, "EnemyIcons", kTopMiddle, {firstIcon.x + 50 * shrink, firstIcon.y - 70 * shrink}, {0, 0});
    gridObj->transform().setLocalScale({shrink, shrink, 1});
    inColumn(*gridObj);
    auto* grid = gridObj->AddComponent<BotShowNew>();
    grid->botIcon = enemyIconTemplate();
    grid->d_x = kEnemyPitch;
    grid->d_y = kEnemyPitch;
    grid->numOfColum = columns;
    gridObj->AddComponent<EnemyReserveIcons>()->gameManager = &gameManager;
}
