#include "player/player_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vocabulary/battle_margins.h"
#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "vocabulary/effect_templates.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "player/bullet.h"
#include "player/camera_player.h"
#include "player/control_layer.h"
#include "player/controller.h"
#include "player/flag_look.h"
#include "player/joystick.h"
#include "player/player.h"
#include "player/tank_mark.h"
#include "platform/ui_kit.h"

using namespace PlayerTuning;

namespace {
constexpr int kDrawnLevels = 5;  // player_l1 … player_l5; higher levels look like level 5
constexpr float kOverMapAlpha = 0.6f;  // a control over the map lets the tiles under it show

// The drawing of the tank: the level picks the picture, "isMoving" runs its tracks.
void addTankAnimation(GameObject& tank, const std::string& pictures) {
    auto* anim = tank.AddComponent<Animator>();
    // The level drawn: "tankLevel" held within the drawn levels.
    auto shown = [](int level) { return Animator::Condition().heldIntegerIs("tankLevel", level, 1, kDrawnLevels); };
    for (int level = 1; level <= kDrawnLevels; ++level) {
        std::string base = pictures + std::to_string(level);
        anim->AddState({"moving " + std::to_string(level), {base + "_a", base + "_b"}, 10, true,
                        shown(level).flag("isMoving")});
        anim->AddState({"idle " + std::to_string(level), {base + "_a"}, 1, true,
                        shown(level)});
    }
}

// A bottom-corner control: at a phone's place in the margin, or on a narrow screen pushed into its
// corner, drawn translucent where it stands over the map's corner. `phone` and `narrow` are the
// control's centre from the corner it is anchored to.
void inBottomCorner(Image& control, Vec2 phone, Vec2 narrow) {
    GameObject* o = control.gameObject();
    Image* image = &control;
    o->AddComponent<ScreenShapeLayout>()->place = [o, image, phone, narrow](Vec2 screen) {
        bool tight = ScreenShape::narrow(screen);
        Vec2 at = tight ? narrow : phone;
        o->transform().setLocalPosition({at.x, at.y, 0});
        float innerEdge = std::fabs(at.x) + o->uiRect()->size.x / 2;
        image->color.a = tight && innerEdge > BattleMargins::sideRoom(screen) ? kOverMapAlpha : 1.0f;
    };
}

void addFlagLook(GameObject* control, const char* flag, const char* off, const char* on) {
    control->AddComponent<Animator>()->SetBool(flag, false);
    auto* look = control->AddComponent<FlagLook>();
    look->flag = flag;
    look->spriteOff = off;
    look->spriteOn = on;
}
}  // namespace

TemplateRef playerBlastTemplate() {
    static const TemplateRef t = makeTemplate("PlayerBlast", [](GameObject& o) {
        auto* c = o.AddComponent<BoxCollider2D>();
        c->setSize(kBlastCollider);
        c->setTrigger(true);
        c->setCategory(Layer::Blast);
        c->setMask(Layer::Wall | Layer::EnemyTank | Layer::Base | Layer::PlayerTank);
        o.AddComponent<BulletExplore>();
    });
    return t;
}

namespace {
TemplateRef shellTemplate(std::uint16_t mask) {
    return makeTemplate("PlayerShell", [mask](GameObject& o) {
        o.AddComponent<Rigidbody2D>();
        auto* c = o.AddComponent<BoxCollider2D>();
        c->setSize(kShellCollider);
        c->setTrigger(true);
        c->setCategory(Layer::PlayerShell);
        // Shells cross water, forest and items; they stop at walls, enemy tanks and shells, the base.
        // Through other shells, as the enemy's: a burst in the open would leave a waiting blast.
        c->setMask(mask);
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = "shell_player";
        r->size = kShellPicture;
        r->order = DrawOrder::Shell;
        auto* b = o.AddComponent<Bullet>();
        b->speed = kShellSpeed;
        b->bulletExplore = playerBlastTemplate();
        b->explore_bullet_effect = smallExplosionTemplate();
    });
}
}  // namespace

TemplateRef playerShellTemplate() {
    static const TemplateRef t = shellTemplate(Layer::Wall | Layer::EnemyTank | Layer::Base);
    return t;
}

TemplateRef playerShieldTemplate() {
    static const TemplateRef t = makeTemplate("Shield", [](GameObject& o) {
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = "shield_1";
        r->size = kTankPicture;
        r->order = DrawOrder::Tank + 1;  // over the tank, under shells and forest
        o.AddComponent<Animator>()->AddState({"shield", {"shield_1", "shield_2"}, 12, true, {}});
        o.AddComponent<Shield>();
    });
    return t;
}

namespace {
void buildTank(GameObject& tank, const std::string& pictures) {
    tank.name = "Player";
    tank.tag = "Player";
    auto* rb = tank.AddComponent<Rigidbody2D>();
    rb->freezeRotation = true;
    // Heavier than an enemy tank, so that a tank pushing it cannot shove it off its tile corner.
    rb->mass = 8;
    auto* c = tank.AddComponent<BoxCollider2D>();
    c->setSize(kTankCollider);
    c->setCategory(Layer::PlayerTank);
    c->setMask(Layer::Wall | Layer::Water | Layer::EnemyTank | Layer::Base | Layer::EnemyShell | Layer::Blast | Layer::Item);
    auto* r = tank.AddComponent<SpriteRenderer>();
    r->sprite = pictures + "1_a";
    r->size = kTankPicture;
    r->order = DrawOrder::Tank;
    addTankAnimation(tank, pictures);

    GameObject* firePoint = CreateObject("FirePoint", &tank);
    firePoint->transform().setLocalPosition({0, kFirePointAhead, 0});

    auto* p = tank.AddComponent<Player>();
    p->distanceStep = kDistanceStep;
    p->numOfSteps = kNumOfSteps;
    p->fireTimeDelay = kFireTimeDelay;
    p->firePoint = firePoint;
    p->bullet = playerShellTemplate();
    p->reSpawnEffect = spawnEffectTemplate();
    p->DeadEffect = bigExplosionTemplate();
    p->shield = playerShieldTemplate();
    Vec3 at = tank.transform().position();
    p->reSpawnPoint = {at.x, at.y};
}
}  // namespace

void buildPlayerTank(GameObject& tank) { buildTank(tank, "player_l"); }

TemplateRef twoPlayerShellTemplate() {
    static const TemplateRef t = shellTemplate(Layer::Wall | Layer::EnemyTank | Layer::Base | Layer::PlayerTank);
    return t;
}

void buildSecondPlayerTank(GameObject& tank) {
    buildTank(tank, "player2_l");
    tank.name = "Player 2";
    tank.GetComponent<Player>()->number = 2;
    GameObject* mark = CreateObject("Player 2 Mark");
    auto* r = mark->AddComponent<SpriteRenderer>();
    r->sprite = "mark_2";
    r->size = {0.15f, 0.21f};
    r->order = DrawOrder::Tank + 2;
    mark->AddComponent<TankMark>()->tank = &tank;
}

namespace {
VirtureJoyStick* makeJoystick(GameObject* layer, const std::string& name, Vec2 anchor, Vec2 at) {
    Image* pad = makeImage(layer, name, "joy_bg", anchor, at, {220, 220});
    auto* joy = pad->gameObject()->AddComponent<VirtureJoyStick>();
    struct Mark { const char* name; Vec2 at; float turn; };
    const Mark marks[] = {{"ArrowRight", {70, 0}, 0}, {"ArrowLeft", {-70, 0}, 180}, {"ArrowUp", {0, 70}, 90}, {"ArrowDown", {0, -70}, 270}};
    for (const Mark& m : marks) {
        Image* a = makeImage(pad->gameObject(), m.name, "joy_arrow", {0.5f, 0.5f}, m.at, {48, 48});
        a->gameObject()->uiRect()->rotation = m.turn;
        joy->arrow.push_back(a->gameObject());
    }
    return joy;
}
}  // namespace

// Sizes in pixels of the 720-pixel-high reference screen, for a thumb on a phone: the joystick in
// the bottom-left corner, fire in the bottom-right, pause in the top-right, all in the margins the
// square battle view leaves on a wide screen; a narrower screen (a tablet) pushes the joystick and
// fire into its corners, over the map's lower corners.
Controller* buildBattleControls(GameObject& canvas) {
    // The battle is played with the keys and pads, not a menu: only its panels have a focus.
    Engine::get().ui().focusOutsidePanels = false;
    GameObject* layer = makeRect(&canvas, "Controls", {0, 0}, {0, 0}, {1280, 720}, {0, 0});
    layer->AddComponent<ControlLayer>();
    auto* ctrl = layer->AddComponent<Controller>();

    VirtureJoyStick* joy = makeJoystick(layer, "Joystick", {0, 0}, {150, 150});
    inBottomCorner(*joy->gameObject()->GetComponent<Image>(), {150, 150}, {125, 125});

    Button* fire = makeButton(layer, "FireButton", "btn_fire", {1, 0}, {-140, 150}, {150, 150}, nullptr);
    inBottomCorner(*fire->gameObject()->GetComponent<Image>(), {-140, 150}, {-115, 125});
    fire->onDown.push_back([ctrl] { ctrl->OnFire(); });
    fire->onUp.push_back([ctrl] { ctrl->OnFireRelease(); });
    addFlagLook(fire->gameObject(), "isPress", "btn_fire", "btn_fire_pressed");
    ctrl->fireButton = fire->gameObject();

    // The pause menu: a shade that dims the battle (the pause button stays above it, to resume with
    // the same finger), and one panel below the pause label at the map's centre. Touches pass the
    // shade as they did the bare map; the panel takes those that land on it.
    GameObject* menu = makeRect(layer, "PauseMenu", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    makeImage(menu, "PauseShade", "", {0.5f, 0.5f}, {0, 0}, {20000, 20000}, {0, 0, 0, 0.6f});
    Image* frame = makeImage(menu, "PausePanel", "", {0.5f, 0.5f}, {0, -165}, {560, 270}, {0.85f, 0.86f, 0.92f, 1});
    frame->raycastTarget = true;
    GameObject* face = makeImage(frame->gameObject(), "PausePanelFace", "", {0.5f, 0.5f}, {0, 0}, {552, 262}, {0.1f, 0.13f, 0.27f, 1})->gameObject();
    makeButton(face, "HomeButton", "btn_home", {0.5f, 1}, {-140, -62}, {96, 96}, [ctrl] { ctrl->Home(); });
    makeButton(face, "SettingsButton", "btn_settings", {0.5f, 1}, {0, -62}, {96, 96}, [ctrl] { ctrl->OpenSettings(); });
    Button* resume = makeButton(face, "ResumeButton", "btn_play", {0.5f, 1}, {140, -62}, {96, 96}, [ctrl] { ctrl->OnPause(); });
    Text* keys = makeLabel(face, "PauseKeys", "", {0.5f, 0}, {0, 52}, 18);
    keys->gameObject()->uiRect()->size = {540, 80};
    menu->SetActive(false);
    ctrl->btnMenu = menu;
    ctrl->resumeButton = resume->gameObject();
    ctrl->keysText = keys;

    Button* pause = makeButton(layer, "PauseButton", "btn_pause", {1, 1}, {-64, -64}, {84, 84}, [ctrl] { ctrl->OnPause(); });
    addFlagLook(pause->gameObject(), "isPause", "btn_pause", "btn_pause_on");
    ctrl->pauseButton = pause->gameObject();
    return ctrl;
}

void addSecondPlayerControls(Controller& ctrl) {
    GameObject* layer = ctrl.gameObject();
    constexpr Vec2 kFireAbove{150, 315};  // over the joystick, under the display's enemy icons
    if (ctrl.fireButton) {
        // Its own place from now on: the one-player corner layout no longer moves it.
        if (auto* corner = ctrl.fireButton->GetComponent<ScreenShapeLayout>()) corner->place = nullptr;
        ctrl.fireButton->uiRect()->anchor = {0, 0};
        ctrl.fireButton->transform().setLocalPosition({kFireAbove.x, kFireAbove.y, 0});
        ctrl.fireButton->uiRect()->size = {110, 110};
    }
    makeJoystick(layer, "Joystick 2", {1, 0}, {-150, 150})->playerNumber = 2;
    Button* fire = makeButton(layer, "FireButton 2", "btn_fire", {1, 0}, {-kFireAbove.x, kFireAbove.y}, {110, 110}, nullptr);
    auto tank = [] {
        for (Player* p : FindObjectsOfType<Player>())
            if (p->number == 2) return p;
        return static_cast<Player*>(nullptr);
    };
    fire->onDown.push_back([tank] { if (Player* p = tank()) p->isFire = true; });
    fire->onUp.push_back([tank] { if (Player* p = tank()) p->isFire = false; });
    addFlagLook(fire->gameObject(), "isPress", "btn_fire", "btn_fire_pressed");
}

void addFollowCamera(GameObject& camera, float minX, float minY, float maxX, float maxY) {
    auto* follow = camera.AddComponent<CameraPlayer>();
    follow->minX = minX;
    follow->minY = minY;
    follow->maxX = maxX;
    follow->maxY = maxY;
    camera.AddComponent<CameraControler>();
}
