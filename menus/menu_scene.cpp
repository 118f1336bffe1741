// The scene "Menu": the title, the play button with its spinning star, the store and score
// buttons, the fort wall, the rating prompt's panel, and a copy of each app-wide object (the copy
// ends itself when the app already has one).
#include "vocabulary/draw_orders.h"
#include "sound/menu_sounds.h"
#include "menus/main_menu.h"
#include "menus/menu_look.h"
#include "menus/menu_rate.h"
#include "menus/partner_prompt.h"
#include "menus/quit_prompt.h"
#include "menus/settings_panel.h"
#include "menus/menu_scenes.h"
#include "menus/rotation.h"
#include "platform/sprite.h"
#include "platform/ui_kit.h"
#include "services/app_objects.h"
#include "services/build_settings.h"

namespace {
void tank(const std::string& sprite, Vec2 at, float heading) {
    GameObject* o = CreateObject("MenuTank");
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = {0.48f, 0.48f};
    r->order = DrawOrder::Tank;
    o->transform().setPosition({at.x, at.y, 0});
    o->transform().setLocalEulerAngles({0, 0, heading});
    o->transform().setLocalScale({2.5f, 2.5f, 1});
}
}  // namespace

void buildMenuScene() {
    Instantiate(adsManagerTemplate(), {0, 0, 0});
    Instantiate(fbLockManagerTemplate(), {0, 0, 0});

    MenuLook::buildCamera();
    MenuLook::buildBackdrop();
    // On the wall's top, clear of the buttons on the widest and the narrowest screens.
    tank("player_l2_a", {-6.9f, -3.45f}, -90);
    tank("enemy1_l1_a", {6.9f, -3.45f}, 90);
    tank("enemy3_l2_a", {8.4f, -3.45f}, 90);

    addMenuSounds(true);
    GameObject* menuObj = CreateObject("MainMenu");
    auto* menu = menuObj->AddComponent<MainMenu>();

    GameObject* canvas = makeCanvas("MenuCanvas", 1);
    makeImage(canvas, "Logo", "title", {0.5f, 1}, {0, -120}, {512, 128});
    // A glint that turns on the logo's corner.
    Image* glint = makeImage(canvas, "LogoGlint", "spawn_3", {0.5f, 1}, {238, -72}, {72, 72});
    glint->gameObject()->AddComponent<Rotation>()->speed = 0.3f;
    makeLabel(canvas, "Tagline", "HOLD THE FORT. STOP EVERY TANK.", {0.5f, 1}, {0, -215}, 18, MenuLook::kFrame);

    Button* play = makeButton(canvas, "PlayButton", "btn_play", {0.5f, 0.5f}, {0, -20}, {144, 144}, [menu] { menu->OnPlay(); });
    play->focusFirst = true;  // keys and pads start on the menu's main action, not on Quit in the corner
    makeLabel(canvas, "PlayLabel", "PLAY", {0.5f, 0.5f}, {0, -130}, 21, MenuLook::kGold);

    // Beside the play button: two players on one screen, after the question of who the second is.
    auto* partner = CreateObject("PartnerPrompt")->AddComponent<PartnerPrompt>();
    Button* two = MenuLook::makeTextButton(canvas, "TwoPlayersButton", "2 PLAYERS", {0.5f, 0.5f}, {250, -20}, {210, 56},
                                           MenuLook::kGreen, [partner] { partner->Ask(); });
    partner->openButton = two->gameObject();
    GameObject* ask2 = makeCanvas("PartnerPanel", 6);
    MenuLook::makeShade(ask2, "PartnerShade");
    GameObject* box2 = MenuLook::makeBox(ask2, "PartnerBox", {0.5f, 0.5f}, {0, 0}, {640, 300});
    makeLabel(box2, "PartnerTitle", "WHO DRIVES TANK 2?", {0.5f, 1}, {0, -60}, 28, MenuLook::kGold);
    partner->personButton = MenuLook::makeTextButton(box2, "PartnerPersonButton", "A FRIEND", {0.5f, 0.5f}, {-150, 0}, {240, 60},
                                                     MenuLook::kGreen, [partner] { partner->PickPerson(); })->gameObject();
    MenuLook::makeTextButton(box2, "PartnerCpuButton", "CPU", {0.5f, 0.5f}, {150, 0}, {240, 60}, MenuLook::kBlue,
                             [partner] { partner->PickCpu(); });
    partner->backButton = MenuLook::makeTextButton(box2, "PartnerBackButton", "BACK", {0.5f, 0}, {0, 60}, {200, 56}, MenuLook::kGrey,
                                                   [partner] { partner->Back(); })->gameObject();
    partner->panel = ask2;

    Button* more = MenuLook::makeTextButton(canvas, "MoreGamesButton", "MORE GAMES", {0.5f, 0}, {-240, 70}, {210, 56},
                                            MenuLook::kBlue, [menu] { menu->BtnMoreGame(); });
    Button* shop = MenuLook::makeTextButton(canvas, "ShopButton", "SHOP", {0.5f, 0}, {0, 70}, {210, 56}, MenuLook::kBlue,
                                            [menu] { menu->OnShop(); });
    Button* rank = MenuLook::makeTextButton(canvas, "RankButton", "RANK", {0.5f, 0}, {240, 70}, {210, 56}, MenuLook::kBlue,
                                            [menu] { menu->BtnRank(); });
    // The version on a plate of its own over the wall.
    GameObject* plate = makeImage(canvas, "VersionPlate", "", {1, 0}, {-70, 26}, {124, 36}, MenuLook::kPlate)->gameObject();
    makeLabel(plate, "Version", std::string("V") + BuildSettings::version(), {0.5f, 0.5f}, {0, 0}, 18, MenuLook::kFrame);

    // The corners: settings on the right; quit on the left where the platform lets a program end.
    Button* settings = makeButton(canvas, "SettingsButton", "btn_settings", {1, 1}, {-64, -64}, {84, 84}, nullptr);
    GameObject* settingsObj = settings->gameObject();
    settings->onClick.push_back([settingsObj] { SettingsPanel::open(settingsObj); });
    auto* quit = CreateObject("QuitPrompt")->AddComponent<QuitPrompt>();
    Button* quitButton = MenuLook::makeTextButton(canvas, "QuitButton", "QUIT", {0, 1}, {86, -64}, {140, 60}, MenuLook::kGrey,
                                                  [quit] { quit->Ask(); });
    quit->quitButton = quitButton->gameObject();
    GameObject* ask = makeCanvas("QuitPanel", 6);
    MenuLook::makeShade(ask, "QuitShade");
    GameObject* askBox = MenuLook::makeBox(ask, "QuitBox", {0.5f, 0.5f}, {0, 0}, {560, 260});
    makeLabel(askBox, "QuitTitle", "QUIT BRIGFORT?", {0.5f, 1}, {0, -60}, 28, MenuLook::kGold);
    quit->yesButton = MenuLook::makeTextButton(askBox, "QuitYesButton", "YES", {0.5f, 0}, {-120, 70}, {200, 60}, MenuLook::kGreen,
                                               [quit] { quit->Yes(); })->gameObject();
    quit->noButton = MenuLook::makeTextButton(askBox, "QuitNoButton", "NO", {0.5f, 0}, {120, 70}, {200, 60}, MenuLook::kGrey,
                                              [quit] { quit->No(); })->gameObject();
    quit->panel = ask;

    // The rating panel over everything, with a shade that keeps the menu out of reach.
    GameObject* panel = makeCanvas("RatePanel", 5);
    MenuLook::makeShade(panel, "RateShade");
    GameObject* box = MenuLook::makeBox(panel, "RateBox", {0.5f, 0.5f}, {0, 0}, {620, 330});
    makeLabel(box, "RateTitle", "ENJOYING BRIGFORT?", {0.5f, 1}, {0, -50}, 21, MenuLook::kGold);
    makeLabel(box, "RateText", "IF THE FORT HAS KEPT YOU BUSY,\nPLEASE RATE THE GAME IN THE STORE.", {0.5f, 0.5f}, {0, 20}, 18);
    GameObject* rateObj = CreateObject("RatePrompt");
    auto* rate = rateObj->AddComponent<MenuRate>();
    rate->panelRate = panel;
    Button* rateButton = MenuLook::makeTextButton(box, "RateButton", "RATE", {0.5f, 0}, {-130, 70}, {200, 60}, MenuLook::kGreen,
                                                  [rate] { rate->Rate(); });
    MenuLook::makeTextButton(box, "LaterButton", "LATER", {0.5f, 0}, {130, 70}, {200, 60}, MenuLook::kGrey,
                             [rate] { rate->Later(); });
    rate->behindPanel = {play, two, more, shop, rank, settings, quitButton};
    rate->focusWhenShown = rateButton->gameObject();
    panel->SetActive(false);  // the prompt shows it at its start when it asks
}
