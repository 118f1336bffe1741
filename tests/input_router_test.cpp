// Keys, gamepads, mouse and touch turned into the UI's pointer events and the focus moves of menus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/key_input.h"
#include "platform/player_actions.h"
#include "platform/player_seats.h"
#include "platform/settings.h"
#include "platform/sdl/input_router.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "player/control_fingers.h"
#include "player/device_bindings.h"
#include "frontend_support.h"

namespace {

// Records the pointer events of its object, relative to the object's centre.
class PointerLog : public Script, public PointerHandler {
public:
    // A copy of one event, taken while the handler runs, so a test can look at it after the frame
    // is over.
    struct Event {
        char kind;  // 'd'own, 'm'ove, 'u'p
        Vec2 offset;
    };
    std::vector<Event> events;
    // Half the size added to the lower corner gives the centre, so the sign of each part tells the
    // side pressed: x above 0 is right, y above 0 is up. A test can then judge the direction
    // without knowing where on the canvas the control stands.
    Vec2 offset(const PointerEvent& e) const {
        UIRect* r = gameObject()->uiRect();
        Vec2 c = r->screenMin() + r->screenSize() * 0.5f;
        return e.position - c;
    }
    void OnPointerDown(const PointerEvent& e) override { events.push_back({'d', offset(e)}); }
    void OnDrag(const PointerEvent& e) override { events.push_back({'m', offset(e)}); }
    void OnPointerUp(const PointerEvent& e) override { events.push_back({'u', offset(e)}); }
};

// Gives each test a fresh router and a reset engine, with helpers that build a scene and feed it
// SDL events. A test calls scene() first, since the events need something to land on, and then
// reads what its callbacks recorded.
class InputTest : public ::testing::Test {
protected:
    InputRouter router;
    // The engine and the control helpers are reached through static calls and outlive a test, so
    // they are put back to a known state here. The router is a member of the fixture and is made
    // anew for each test by itself.
    void SetUp() override {
        Engine::get().Reset();
        VirtualControls::reset();
        ControlFingers::reset();
        DeviceBindings::install();
        // The window and the game area are the same size here, with one pixel to a point. A mouse
        // x is then the game x, and a mouse y only has to be counted from the other edge: 720
        // minus y.
        router.setView({0, 0, 1280, 720}, {1, 1}, 1280, 720);
    }
    void TearDown() override { Engine::get().Reset(); VirtualControls::reset(); }
    // Each call registers its builder under the same name and loads it at once, so a second call
    // in one test is a change of scene. The router is not replaced by it and still remembers what
    // is held, which the tests of keys held across scenes depend on.
    void scene(std::function<void()> build) {
        Engine::get().RegisterScene("Input", [build](const std::string&) { build(); });
        Engine::get().LoadSceneNow("Input");
        // Set to the size given to setView, so that the router and the UI speak of the same
        // pixels. A test that wants another size must set it after scene(), or it is overwritten
        // here.
        Engine::get().ui().screenSize = {1280, 720};
        router.beginFrame();
    }
    void key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
        send(keyEvent(sc, down, mod));
    }
    // Each event gets an engine frame of its own, and the router is then made ready for the next
    // one. What the event caused can therefore be checked as soon as this returns.
    void send(const SDL_Event& e) {
        router.handle(e);
        Engine::get().Frame(1.0f / 30);
        router.beginFrame();
    }
};

// A control centred `centre` from its parent's bottom-left corner.
GameObject* control(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    // The anchor {0, 0} is the parent's bottom-left corner, which makes `centre` a plain offset
    // from there. On a canvas that fills the screen it is also the place in game pixels.
    return makeRect(parent, name, {0, 0}, centre, size);
}

// The key pressed last steers, and when it is let go the steering falls back to one still held.
// The whole sequence is one finger: it goes down with the first key, moves with the later ones and
// lifts only with the last release.
TEST_F(InputTest, HeldKeysWorkTheJoystickAsAFingerOnItsSides) {
    PointerLog* log = nullptr;
    Button* fire = nullptr;
    int fireDowns = 0, fireUps = 0;
    scene([&] {
        GameObject* c = canvas();
        GameObject* j = control(c, "Joystick", {200, 200}, {200, 200});
        j->AddComponent<Image>()->raycastTarget = true;
        log = j->AddComponent<PointerLog>();
        fire = control(c, "FireButton", {1100, 200}, {150, 150})->AddComponent<Button>();
        fire->onDown.push_back([&] { ++fireDowns; });
        fire->onUp.push_back([&] { ++fireUps; });
    });
    // One key change with the event the joystick should get from it. An empty side goes with the
    // finger's lifting, where no direction is compared.
    struct Step {
        SDL_Scancode key;
        bool down;
        char kind;
        const char* side;
    } steps[] = {
        {SDL_SCANCODE_LEFT, true, 'd', "LEFT"},  {SDL_SCANCODE_W, true, 'm', "UP"},   {SDL_SCANCODE_D, true, 'm', "RIGHT"},
        {SDL_SCANCODE_W, false, 'm', "RIGHT"},   {SDL_SCANCODE_D, false, 'm', "LEFT"}, {SDL_SCANCODE_LEFT, false, 'u', ""},
    };
    // The larger part decides the side, so a finger need not lie exactly on an axis: (80, 5) is
    // RIGHT and (-3, -60) is DOWN. The exact centre has no side and gives an empty string.
    auto sideOf = [](Vec2 v) -> std::string {
        if (v.x == 0 && v.y == 0) return "";
        if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? "RIGHT" : "LEFT";
        return v.y > 0 ? "UP" : "DOWN";
    };
    for (const Step& s : steps) {
        // Counted before the key so that a step producing two events, or none, fails even when the
        // last event looks right.
        std::size_t before = log->events.size();
        key(s.key, s.down);
        // W is let go while D, pressed after it, still steers. No event may come, so the kind and
        // side in that row of the table are not compared.
        if (s.key == SDL_SCANCODE_W && !s.down) {
            EXPECT_EQ(log->events.size(), before) << "releasing a key that does not steer changes nothing";
            continue;
        }
        ASSERT_EQ(log->events.size(), before + 1);
        EXPECT_EQ(log->events.back().kind, s.kind);
        if (s.kind != 'u') {
            EXPECT_EQ(sideOf(log->events.back().offset), s.side);
        }
    }
    // Space and J hold the fire button between them.
    key(SDL_SCANCODE_J, true);
    // The second key joins a button already held and must not press it again. Letting J go must
    // not release it either, because Space still holds it: one down and no up until Space is let
    // go as well.
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_J, false);
    EXPECT_EQ(fireDowns, 1);
    EXPECT_EQ(fireUps, 0);
    EXPECT_TRUE(fire->pressed());
    key(SDL_SCANCODE_SPACE, false);
    EXPECT_EQ(fireUps, 1);
    // Asking clears the answer: the keys above count as activity once, and the second call finds
    // nothing new.
    EXPECT_TRUE(router.takeActivity());
    EXPECT_FALSE(router.takeActivity());
}

// A d-pad and a stick work the joystick as one finger, like the keys. The other buttons are found
// by what they are on the pad: A holds fire, Start presses pause and B presses home.
TEST_F(InputTest, GamepadsSteerFireAndPressPauseAndHome) {
    PointerLog* log = nullptr;
    int fires = 0, pauses = 0, homes = 0;
    scene([&] {
        GameObject* c = canvas();
        GameObject* j = control(c, "Joystick", {200, 200}, {200, 200});
        // This joystick has no Image, and the steering must still reach its handler.
        log = j->AddComponent<PointerLog>();
        control(c, "FireButton", {1100, 200}, {150, 150})->AddComponent<Button>()->onDown.push_back([&] { ++fires; });
        control(c, "PauseButton", {1200, 650}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++pauses; });
        control(c, "HomeButton", {640, 360}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
    });
    // The event is zeroed first, so only the fields that matter are set. Both helpers use the same
    // device number, which makes the d-pad and the stick parts of one pad.
    auto pad = [&](Uint32 type, int button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 5;
        e.cbutton.button = static_cast<Uint8>(button);
        router.handle(e);
        Engine::get().Frame(1.0f / 30);
    };
    // SDL gives an axis as a signed 16-bit number, and for a vertical stick axis down is positive.
    // Game y grows upwards, so a value of 30000 on LEFTY must come out as an offset with y below
    // 0.
    auto stick = [&](int axis, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 5;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        router.handle(e);
        Engine::get().Frame(1.0f / 30);
    };
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back().kind, 'd');
    EXPECT_GT(log->events.back().offset.x, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // the stick pushed down takes over
    EXPECT_LT(log->events.back().offset.y, 0);
    // Letting go takes a lower value than pushing does, so a stick trembling around one mark does
    // not flicker between two directions. Of the values here 12000 still holds the direction and
    // 2000 ends it.
    stick(SDL_CONTROLLER_AXIS_LEFTY, 12000);  // still past the lower mark: still down
    EXPECT_LT(log->events.back().offset.y, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 2000);   // let go: back to the d-pad
    EXPECT_GT(log->events.back().offset.x, 0);
    // The stick was let go before, so the d-pad was the last thing holding the finger down and its
    // release lifts it.
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(log->events.back().kind, 'u');
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    // Neither Start nor B is released in this test, so the clicks counted below come from the
    // press alone.
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(homes, 1);
}

// The home button is in both scenes, so the first pass also shows that a pause button on the
// screen takes Escape and leaves home unpressed.
TEST_F(InputTest, EscapePressesPauseInABattleAndHomeElsewhere) {
    for (bool battle : {true, false}) {
        int pauses = 0, homes = 0;
        scene([&] {
            GameObject* c = canvas();
            if (battle) control(c, "PauseButton", {1200, 650}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++pauses; });
            control(c, "HomeButton", {640, 360}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
        });
        key(SDL_SCANCODE_ESCAPE, true);
        key(SDL_SCANCODE_ESCAPE, false);
        EXPECT_EQ(pauses, battle ? 1 : 0);
        EXPECT_EQ(homes, battle ? 0 : 1);
    }
}

// Tab goes through the buttons in reading order and wraps at both ends, while an arrow goes to a
// neighbour on that side or stays where it is. Buttons that are off the screen or not interactable
// are skipped by both.
TEST_F(InputTest, TabArrowsAndEnterWorkTheFocusOfAMenu) {
    GameObject *topLeft = nullptr, *topRight = nullptr, *below = nullptr;
    std::vector<std::string> clicked;
    scene([&] {
        GameObject* c = canvas();
        auto button = [&](const char* name, Vec2 at) {
            GameObject* o = control(c, name, at, {160, 60});
            // `name` is captured by value because the click comes long after this helper has
            // returned. The pointer stays good since the names are string literals.
            o->AddComponent<Button>()->onClick.push_back([&clicked, name] { clicked.push_back(name); });
            return o;
        };
        below = button("Below", {300, 200});  // made first: the order on screen counts, not this
        // Five pixels higher than TopLeft on purpose. Such a small difference still counts as one
        // row, so TopLeft comes first; sorting by y alone would start here.
        topRight = button("TopRight", {700, 505});
        topLeft = button("TopLeft", {300, 500});
        GameObject* off = button("OffScreen", {-1000, -1000});
        (void)off;
        // It stands straight below TopRight and to the right of Below, where both Tab and the down
        // arrow would meet it. Down from TopRight must pass over it and end on Below.
        GameObject* locked = button("Locked", {700, 200});
        locked->GetComponent<Button>()->interactable = false;
    });
    UISystem& ui = Engine::get().ui();
    // A key with its modifiers and the button that should have the focus afterwards. The rows
    // build on each other: the fourth Tab wraps from Below to TopLeft, and Shift+Tab then wraps
    // back.
    struct Step {
        SDL_Scancode key;
        Uint16 mod;
        GameObject** expected;
    } steps[] = {
        {SDL_SCANCODE_TAB, KMOD_NONE, &topLeft},   {SDL_SCANCODE_TAB, KMOD_NONE, &topRight}, {SDL_SCANCODE_TAB, KMOD_NONE, &below},
        {SDL_SCANCODE_TAB, KMOD_NONE, &topLeft},   {SDL_SCANCODE_TAB, KMOD_LSHIFT, &below},  {SDL_SCANCODE_UP, KMOD_NONE, &topLeft},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, &topRight}, {SDL_SCANCODE_RIGHT, KMOD_NONE, &topRight}, {SDL_SCANCODE_DOWN, KMOD_NONE, &below},
    };
    for (const Step& s : steps) {
        key(s.key, true, s.mod);
        key(s.key, false, s.mod);
        ASSERT_EQ(ui.selected(), *s.expected) << "step " << (&s - steps) << " " << SDL_GetScancodeName(s.key) << ": " << (ui.selected() ? ui.selected()->name : "none");
    }
    EXPECT_TRUE(router.focusShown());
    // The last step left the focus on Below, so Return must click that button and no other.
    key(SDL_SCANCODE_RETURN, true);
    key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(clicked, std::vector<std::string>{"Below"});
}

// What went down in one scene is not the next scene's: neither its repeats nor its release, nor a
// stick pushed on another way, do anything there until it is let go; then the same key works.
TEST_F(InputTest, WhatWasHeldInAnEarlierSceneDoesNothingInTheNextUntilLetGo) {
    SDL_Event stickRight{}, stickUp{}, stickCentre{};
    // All three come from the same pad, as one stick's two axes must if they are to be read
    // together.
    for (SDL_Event* e : {&stickRight, &stickUp, &stickCentre}) e->type = SDL_CONTROLLERAXISMOTION, e->caxis.which = 4;
    stickRight.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX, stickRight.caxis.value = 30000;
    stickUp.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY, stickUp.caxis.value = -32000;  // up, and further than right
    // Copied from the upward push so that it brings the vertical axis back to 0. stickNone is
    // copied from the push to the right and does the same for the horizontal axis; only after both
    // is the stick let go.
    stickCentre = stickUp;
    SDL_Event stickNone = stickRight;
    stickCentre.caxis.value = 0, stickNone.caxis.value = 0;
    SDL_Event fingerDown{}, fingerUp{};
    fingerDown.type = SDL_FINGERDOWN, fingerUp.type = SDL_FINGERUP;
    // Half of the width and height is (640, 360), the middle of the button that the second scene
    // builds. The finger therefore lifts right over it, and only the scene it went down in keeps
    // it from being a click.
    for (SDL_Event* e : {&fingerDown, &fingerUp}) e->tfinger.touchId = 3, e->tfinger.fingerId = 8, e->tfinger.x = 0.5f, e->tfinger.y = 0.5f;
    // The events sent to the first scene and those that follow in the next. One router runs
    // through every case, so inNext has to end with everything let go, or the next case would
    // start with something held.
    struct Case {
        const char* what;
        std::vector<SDL_Event> inFirst, inNext;
    } cases[] = {
        {"an arrow's repeats", {keyEvent(SDL_SCANCODE_RIGHT, true)},
         {keyRepeat(SDL_SCANCODE_RIGHT), keyRepeat(SDL_SCANCODE_RIGHT), keyEvent(SDL_SCANCODE_RIGHT, false)}},
        {"Return's repeats", {keyEvent(SDL_SCANCODE_RETURN, true)}, {keyRepeat(SDL_SCANCODE_RETURN), keyEvent(SDL_SCANCODE_RETURN, false)}},
        {"a letter's repeats and text", {keyEvent(SDL_SCANCODE_X, true), textEvent("x")},
         {keyRepeat(SDL_SCANCODE_X), textEvent("x"), keyEvent(SDL_SCANCODE_X, false)}},
        {"a stick pushed on", {stickRight}, {stickUp, stickCentre, stickNone}},
        {"a finger lifted over a button", {fingerDown}, {fingerUp}},
    };
    for (const Case& c : cases) {
        int clicks = 0, keysOffered = 0;
        std::string typed;
        GameObject* button = nullptr;
        // An empty canvas: the first half of the events finds nothing to press or focus here.
        scene([] { canvas(); });
        for (const SDL_Event& e : c.inFirst) send(e);
        // The next scene: a button in the middle of the screen, and keys taken by the scene (a
        // text field) as well.
        scene([&] {
            button = control(canvas(), "Middle", {640, 360}, {300, 200});
            button->AddComponent<Button>()->onClick.push_back([&] { ++clicks; });
        });
        // Returning false counts the key without taking it, so it goes on to the focus and Return
        // can still work the button below. The address of `clicks` only serves as the owner's mark
        // and has to be the same when the handlers are cleared.
        KeyInput::setHandlers(&clicks, [&](const KeyInput::KeyPress&) { ++keysOffered; return false; },
                              [&](const std::string& t) { typed += t; });
        for (const SDL_Event& e : c.inNext) send(e);
        EXPECT_EQ(clicks, 0) << c.what;
        EXPECT_EQ(Engine::get().ui().selected(), nullptr) << c.what << ": the focus moved";
        EXPECT_EQ(keysOffered, 0) << c.what;
        EXPECT_EQ(typed, "") << c.what;
        // Let go and pressed afresh, it is this scene's: the first press shows the focus, the next one
        // presses the button.
        key(SDL_SCANCODE_RETURN, true);
        key(SDL_SCANCODE_RETURN, false);
        // The press that brings up the focus does not click, which is why it takes two presses to
        // reach one click.
        EXPECT_EQ(Engine::get().ui().selected(), button) << c.what;
        key(SDL_SCANCODE_RETURN, true);
        key(SDL_SCANCODE_RETURN, false);
        EXPECT_EQ(clicks, 1) << c.what;
        // The handlers hold references to variables of this pass of the loop, so they must be gone
        // before it ends.
        KeyInput::clearHandlers(&clicks);
    }
}

// A key held in one scene repeats, and its repeats never press anything: Return and Escape press
// once, and a scene that takes keys is offered only the repeats of arrows and Backspace.
TEST_F(InputTest, AKeysRepeatsNeverPressAButton) {
    int clicks = 0, homes = 0;
    std::vector<std::string> offered;
    scene([&] {
        GameObject* c = canvas();
        auto* b = control(c, "Middle", {640, 360}, {300, 200})->AddComponent<Button>();
        // HomeButton is higher on the screen and would come first in reading order. The flag makes
        // the focus start on this button, so that Return clicks the one being counted.
        b->focusFirst = true;
        b->onClick.push_back([&] { ++clicks; });
        control(c, "HomeButton", {100, 650}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
    });
    key(SDL_SCANCODE_RETURN, true);  // shows the focus
    key(SDL_SCANCODE_RETURN, false);
    key(SDL_SCANCODE_RETURN, true);
    // Five repeats with the focus already on the button: if repeats pressed it, there would be up
    // to six clicks instead of one.
    for (int i = 0; i < 5; ++i) send(keyRepeat(SDL_SCANCODE_RETURN));
    key(SDL_SCANCODE_RETURN, false);
    key(SDL_SCANCODE_ESCAPE, true);
    for (int i = 0; i < 5; ++i) send(keyRepeat(SDL_SCANCODE_ESCAPE));
    key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(homes, 1);

    // Returning true takes each key, so nothing goes on to the buttons while the names are
    // collected. The scene wants no text and passes a null handler for it.
    KeyInput::setHandlers(&offered, [&](const KeyInput::KeyPress& k) { offered.push_back(k.name); return true; }, nullptr);
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT, SDL_SCANCODE_BACKSPACE}) {
        key(sc, true);
        // One press and one repeat for each key. Escape and Space are offered once, Left and
        // Backspace twice, which makes six names for the four keys.
        send(keyRepeat(sc));
        key(sc, false);
    }
    KeyInput::clearHandlers(&offered);
    EXPECT_EQ(offered, (std::vector<std::string>{"Escape", "Space", "Left", "Left", "Backspace", "Backspace"}));
}

// The sound's shortcut M is a letter like any other for a scene that takes it (the editor's mirror,
// a name being typed), and mutes only where no scene takes it. Keys never press a button parked
// off the screen.
TEST_F(InputTest, MMutesOnlyWhereNoSceneTakesItAndNoKeyReachesAParkedButton) {
    // The sound has to start unmuted, as the test counts on M turning it off and then on again.
    Settings::reset();
    int homes = 0;
    std::vector<std::string> offered;
    std::string typed;
    scene([&] {
        GameObject* home = control(canvas(), "HomeButton", {-1000, -1000}, {80, 80});
        home->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
    });
    KeyInput::setHandlers(&offered, [&](const KeyInput::KeyPress& k) { offered.push_back(k.name); return true; },
                          [&](const std::string& t) { typed += t; });
    // The key is called "M" both times, whatever the case of the letter; only the text event
    // carries the case. So the names read M, M and the typed text reads "Mm".
    for (const char* letter : {"M", "m"}) {
        key(SDL_SCANCODE_M, true);
        send(textEvent(letter));
        key(SDL_SCANCODE_M, false);
    }
    KeyInput::clearHandlers(&offered);
    EXPECT_EQ(offered, (std::vector<std::string>{"M", "M"}));
    EXPECT_EQ(typed, "Mm");
    EXPECT_FALSE(Settings::muted());
    key(SDL_SCANCODE_M, true);
    key(SDL_SCANCODE_M, false);
    EXPECT_TRUE(Settings::muted());
    key(SDL_SCANCODE_M, true);
    key(SDL_SCANCODE_M, false);
    EXPECT_FALSE(Settings::muted());

    // Escape would press home, and the first Return or the Tab would show the focus for the last
    // Return to press. With the only button off the screen none of them finds anything.
    for (SDL_Scancode sc : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN}) {
        key(sc, true);
        key(sc, false);
    }
    EXPECT_EQ(homes, 0);
    EXPECT_EQ(Engine::get().ui().selected(), nullptr);
}

// Keys and pads reach whoever registered as player actions that say which device they came from;
// what the listener takes goes no further (no focus moves), and with no listener they are the
// menu's focus.
TEST_F(InputTest, KeysAndPadsBecomeActionsThatCarryTheirDevice) {
    using PlayerActions::Device;
    using PlayerActions::Kind;
    std::vector<PlayerActions::Action> got;
    bool take = true;
    scene([] {
        GameObject* c = canvas();
        control(c, "Left", {300, 360}, {160, 60})->AddComponent<Button>();
        control(c, "Right", {900, 360}, {160, 60})->AddComponent<Button>();
    });
    // `take` is read anew on each call, so the test can later let the actions pass without
    // registering another listener.
    PlayerActions::listen(&got, [&](const PlayerActions::Action& a) { got.push_back(a); return take; });
    SDL_Event padDown{};
    padDown.type = SDL_CONTROLLERBUTTONDOWN;
    padDown.cbutton.which = 7;
    SDL_Event padUp = padDown;
    padUp.type = SDL_CONTROLLERBUTTONUP;
    // One event and the action it should become. The keyboard has device id 0, while a pad carries
    // its own number.
    struct Step { SDL_Event event; Kind kind; Device device; int deviceId; bool held; Vec2 direction; } steps[] = {
        {keyEvent(SDL_SCANCODE_LEFT, true), Kind::Move, Device::Keyboard, 0, true, {-1, 0}},
        {keyEvent(SDL_SCANCODE_W, true), Kind::Move, Device::Keyboard, 0, true, {0, 1}},
        {keyEvent(SDL_SCANCODE_W, false), Kind::Move, Device::Keyboard, 0, true, {-1, 0}},  // back to the key still held
        {keyEvent(SDL_SCANCODE_LEFT, false), Kind::Move, Device::Keyboard, 0, false, {0, 0}},
        {keyEvent(SDL_SCANCODE_J, true), Kind::Fire, Device::Keyboard, 0, true, {}},
        {keyEvent(SDL_SCANCODE_J, false), Kind::Fire, Device::Keyboard, 0, false, {}},
        {keyEvent(SDL_SCANCODE_P, true), Kind::Pause, Device::Keyboard, 0, true, {}},
        {keyEvent(SDL_SCANCODE_ESCAPE, true), Kind::Back, Device::Keyboard, 0, true, {}},
        {keyEvent(SDL_SCANCODE_RETURN, true), Kind::Confirm, Device::Keyboard, 0, true, {}},
        {keyEvent(SDL_SCANCODE_TAB, true, KMOD_LSHIFT), Kind::FocusPrevious, Device::Keyboard, 0, true, {}},
        {padDown, Kind::Move, Device::Gamepad, 7, true, {1, 0}},
        {padUp, Kind::Move, Device::Gamepad, 7, false, {0, 0}},
    };
    // The two pad rows are the last of the table, at 10 and 11, and get their button here. A row
    // added above them moves these numbers.
    steps[10].event.cbutton.button = steps[11].event.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    for (const Step& s : steps) {
        got.clear();
        send(s.event);
        std::size_t i = &s - steps;
        ASSERT_EQ(got.size(), 1u) << "step " << i;
        EXPECT_EQ(got[0].kind, s.kind) << "step " << i;
        EXPECT_EQ(got[0].device, s.device) << "step " << i;
        EXPECT_EQ(got[0].deviceId, s.deviceId) << "step " << i;
        EXPECT_EQ(got[0].player, 1) << "step " << i;
        // `held` is compared only for moving and firing, the kinds that also report being let go.
        // The others are checked by kind, device and player alone.
        if (s.kind == Kind::Move || s.kind == Kind::Fire) {
            EXPECT_EQ(got[0].held, s.held) << "step " << i;
        }
        if (s.kind == Kind::Move) {
            EXPECT_EQ(got[0].direction, s.direction) << "step " << i;
        }
    }
    EXPECT_EQ(Engine::get().ui().selected(), nullptr) << "taken actions move no focus";
    // The listener still hears each action but now leaves it to the menu. Return shows the focus
    // on Left, the first in reading order, and the right arrow moves it to Right.
    take = false;
    key(SDL_SCANCODE_RETURN, true);
    key(SDL_SCANCODE_RETURN, false);
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_RIGHT, false);
    ASSERT_NE(Engine::get().ui().selected(), nullptr);
    EXPECT_EQ(Engine::get().ui().selected()->name, "Right") << "what nobody takes works the focus";
    // The listener writes to `got`, so it is removed before that goes out of scope.
    PlayerActions::stopListening(&got);
}

// Two seats: the letters and Space are the first player's, the arrows, Enter and the right Ctrl
// the second's, each held apart from the other's; each pad takes the first seat without a pad.
TEST_F(InputTest, TwoSeatsShareTheKeyboardAndEachPadJoinsTheFirstFreeSeat) {
    using PlayerActions::Kind;
    // With two seats Return changes its meaning from confirming to the second player's fire. The
    // number of seats is shared by the whole program and is set back to one at the end.
    PlayerSeats::setSeats(2);
    std::vector<PlayerActions::Action> got;
    scene([] { canvas(); });
    PlayerActions::listen(&got, [&](const PlayerActions::Action& a) { got.push_back(a); return true; });
    auto padPress = [](int pad, int button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(button);
        return e;
    };
    // The rows run in order, and the seats of the pads depend on it: pad 9 is used first and gets
    // seat 1, pad 4 gets seat 2 although its number is lower, and pad 9 then keeps its seat.
    struct Step { SDL_Event event; Kind kind; int player; bool held; Vec2 direction; } steps[] = {
        {keyEvent(SDL_SCANCODE_A, true), Kind::Move, 1, true, {-1, 0}},
        {keyEvent(SDL_SCANCODE_UP, true), Kind::Move, 2, true, {0, 1}},
        {keyEvent(SDL_SCANCODE_A, false), Kind::Move, 1, false, {}},  // the second's arrow holds no steering of the first
        {keyEvent(SDL_SCANCODE_SPACE, true), Kind::Fire, 1, true, {}},
        {keyEvent(SDL_SCANCODE_RETURN, true), Kind::Fire, 2, true, {}},
        {keyEvent(SDL_SCANCODE_RETURN, false), Kind::Fire, 2, false, {}},
        {keyEvent(SDL_SCANCODE_RCTRL, true), Kind::Fire, 2, true, {}},
        {padPress(9, SDL_CONTROLLER_BUTTON_A), Kind::Fire, 1, true, {}},                // the first pad: seat 1
        {padPress(4, SDL_CONTROLLER_BUTTON_DPAD_DOWN), Kind::Move, 2, true, {0, -1}},  // the next: seat 2
        {padPress(9, SDL_CONTROLLER_BUTTON_DPAD_LEFT), Kind::Move, 1, true, {-1, 0}},  // kept
    };
    for (const Step& st : steps) {
        got.clear();
        send(st.event);
        std::size_t i = &st - steps;
        ASSERT_EQ(got.size(), 1u) << "step " << i;
        EXPECT_EQ(got[0].kind, st.kind) << "step " << i;
        EXPECT_EQ(got[0].player, st.player) << "step " << i;
        EXPECT_EQ(got[0].held, st.held) << "step " << i;
        // A direction means something only while the player steers, so it is left out when the key
        // is let go.
        if (st.held && st.kind == Kind::Move) {
            EXPECT_EQ(got[0].direction, st.direction) << "step " << i;
        }
    }
    PlayerActions::stopListening(&got);
    PlayerSeats::setSeats(1);
}

TEST_F(InputTest, MouseAndFingersBecomePointersInGamePixels) {
    int clicks = 0;
    scene([&] {
        GameObject* c = canvas();
        // The button covers x 1280 to 1320 and y 780 to 820. A pointer that is not scaled to
        // pixels, not turned upside down or not shifted by the 80 rows misses it.
        control(c, "Button", {1300, 800}, {40, 40})->AddComponent<Button>()->onClick.push_back([&] { ++clicks; });
    });
    // A 16:10 window of twice as many pixels as points: the game area 2560 x 1440 from pixel row 80.
    router.setView({0, 80, 2560, 1440}, {2, 2}, 2560, 1600);
    // Comes after scene(), which sets the smaller size, and has to match the game area given to
    // the router.
    Engine::get().ui().screenSize = {2560, 1440};
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 650;  // pixel 1300
    e.button.y = 360;  // pixel 720: game y 80 + 1440 - 720 = 800
    router.handle(e);
    // Only the type changes, so the release is at the same place. Press and release are handled
    // before a single frame runs and must still make a click.
    e.type = SDL_MOUSEBUTTONUP;
    router.handle(e);
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(clicks, 1);

    // Two fingers are pointers 1 and 2; a finger that comes after one lifted takes its number.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        // No frame runs in here, so the caller can put several fingers into one frame. SDL gives
        // finger positions as parts of the window from 0 to 1, not as pixels.
        SDL_Event f{};
        f.type = type;
        f.tfinger.touchId = 3;
        f.tfinger.fingerId = id;
        f.tfinger.x = x;
        f.tfinger.y = y;
        router.handle(f);
    };
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 99, 0.75f, 0.5f);
    Engine::get().Frame(1.0f / 30);
    auto ids = [] {
        std::vector<int> out;
        for (const Touch& t : Engine::get().ui().touches()) out.push_back(t.fingerId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    // A quarter of 2560 is 640. Half of 1600 is row 800, which is 720 rows into the game area, and
    // 1440 - 720 gives y 720.
    EXPECT_EQ(Engine::get().ui().touches()[0].position, Vec2(640, 720));
    finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    Engine::get().Frame(1.0f / 30);
    finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f);
    Engine::get().Frame(1.0f / 30);
    // The finger still down keeps its number 2 and its place at the front. The new one takes the
    // free number 1 but stands at the end, so the list is not sorted by number.
    EXPECT_EQ(ids(), (std::vector<int>{2, 1}));
}

// The wheel's turn reaches the handler under the mouse, in game pixels, with its direction as the
// player turned it and the modifier keys held.
class ScrollLog : public Script, public PointerHandler {
public:
    // Whole events are kept, so the position here is in game pixels and not relative to the object
    // as in PointerLog.
    std::vector<ScrollEvent> events;
    void OnScroll(const ScrollEvent& e) override { events.push_back(e); }
};

// The view covers x 540 to 740 and y 260 to 460. The first two turns are inside it and the third,
// at x 100, is outside, so two events are expected.
TEST_F(InputTest, TheWheelTurnsForTheHandlerUnderTheMouse) {
    ScrollLog* log = nullptr;
    scene([&] { log = control(canvas(), "View", {640, 360}, {200, 200})->AddComponent<ScrollLog>(); });
    auto wheel = [&](int x, int y, float steps, Uint32 direction, SDL_Keymod mod) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        e.wheel.preciseY = steps;
        e.wheel.y = static_cast<Sint32>(steps);
        e.wheel.direction = direction;
        // A wheel event has no field for modifier keys, so they are set as SDL's own state before
        // the router sees the event. They are cleared right after, or they would count for the
        // next turn too.
        SDL_SetModState(mod);
        router.handle(e);
        SDL_SetModState(KMOD_NONE);
        Engine::get().Frame(1.0f / 30);
    };
    wheel(650, 350, 1, SDL_MOUSEWHEEL_NORMAL, KMOD_LCTRL);
    wheel(700, 400, 2, SDL_MOUSEWHEEL_FLIPPED, KMOD_LSHIFT);  // a "natural" touchpad: turned the other way
    wheel(100, 100, 1, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE);     // beside the view: not its turn
    ASSERT_EQ(log->events.size(), 2u);
    // The mouse was 350 from the top, and 720 - 350 is 370.
    EXPECT_EQ(log->events[0].position, Vec2(650, 370)) << "game y counts up from the bottom";
    EXPECT_EQ(log->events[0].steps, Vec2(0, 1));
    EXPECT_TRUE(log->events[0].ctrl);
    EXPECT_FALSE(log->events[0].shift);
    EXPECT_EQ(log->events[1].steps, Vec2(0, -2));
    EXPECT_TRUE(log->events[1].shift);
}

// For a scene that takes keys (the editor), a trigger pulled is one press of "PadLT" or "PadRT",
// again only once it has been let go.
TEST_F(InputTest, PulledTriggersArePressesForASceneThatTakesKeys) {
    scene([] {});
    std::vector<std::string> pressed;
    // Only the address is used, to mark whose handlers are set and cleared.
    int owner = 0;
    KeyInput::setHandlers(&owner, [&](const KeyInput::KeyPress& k) { pressed.push_back(k.name); return true; }, nullptr);
    // No frame is run: the router must call the handler while it handles the event.
    auto trigger = [&](int axis, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 5;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        router.handle(e);
    };
    // 20000 is the first press, and 32767 only pulls further. 12000 is not low enough to count as
    // let go, so the next 20000 adds nothing; 0 lets go, and 30000 is the second press.
    for (int v : {8000, 20000, 32767, 12000, 20000, 0, 30000}) trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, v);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    KeyInput::clearHandlers(&owner);
    EXPECT_EQ(pressed, (std::vector<std::string>{"PadRT", "PadRT", "PadLT"})) << "held past the middle is one press";
}

}  // namespace
