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
#include "platform/sdl/input_router.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "frontend_support.h"

namespace {

// Records the pointer events of its object, relative to the object's centre.
class PointerLog : public Script, public PointerHandler {
public:
    struct Event {
        char kind;  // 'd'own, 'm'ove, 'u'p
        Vec2 offset;
    };
    std::vector<Event> events;
    Vec2 offset(const PointerEvent& e) const {
        UIRect* r = gameObject()->uiRect();
        Vec2 c = r->screenMin() + r->screenSize() * 0.5f;
        return e.position - c;
    }
    void OnPointerDown(const PointerEvent& e) override { events.push_back({'d', offset(e)}); }
    void OnDrag(const PointerEvent& e) override { events.push_back({'m', offset(e)}); }
    void OnPointerUp(const PointerEvent& e) override { events.push_back({'u', offset(e)}); }
};

class InputTest : public ::testing::Test {
protected:
    InputRouter router;
    void SetUp() override {
        Engine::get().Reset();
        VirtualControls::reset();
        router.setView({0, 0, 1280, 720}, {1, 1}, 1280, 720);
    }
    void TearDown() override { Engine::get().Reset(); VirtualControls::reset(); }
    void scene(std::function<void()> build) {
        Engine::get().RegisterScene("Input", [build](const std::string&) { build(); });
        Engine::get().LoadSceneNow("Input");
        Engine::get().ui().screenSize = {1280, 720};
        router.beginFrame();
    }
    void key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
        router.handle(keyEvent(sc, down, mod));
        Engine::get().Frame(1.0f / 30);
    }
};

// A control centred `centre` from its parent's bottom-left corner.
GameObject* control(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    return makeRect(parent, name, {0, 0}, centre, size);
}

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
    struct Step {
        SDL_Scancode key;
        bool down;
        char kind;
        const char* side;
    } steps[] = {
        {SDL_SCANCODE_LEFT, true, 'd', "LEFT"},  {SDL_SCANCODE_W, true, 'm', "UP"},   {SDL_SCANCODE_D, true, 'm', "RIGHT"},
        {SDL_SCANCODE_W, false, 'm', "RIGHT"},   {SDL_SCANCODE_D, false, 'm', "LEFT"}, {SDL_SCANCODE_LEFT, false, 'u', ""},
    };
    auto sideOf = [](Vec2 v) -> std::string {
        if (v.x == 0 && v.y == 0) return "";
        if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? "RIGHT" : "LEFT";
        return v.y > 0 ? "UP" : "DOWN";
    };
    for (const Step& s : steps) {
        std::size_t before = log->events.size();
        key(s.key, s.down);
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
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_J, false);
    EXPECT_EQ(fireDowns, 1);
    EXPECT_EQ(fireUps, 0);
    EXPECT_TRUE(fire->pressed());
    key(SDL_SCANCODE_SPACE, false);
    EXPECT_EQ(fireUps, 1);
    EXPECT_TRUE(router.takeActivity());
    EXPECT_FALSE(router.takeActivity());
}

TEST_F(InputTest, GamepadsSteerFireAndPressPauseAndHome) {
    PointerLog* log = nullptr;
    int fires = 0, pauses = 0, homes = 0;
    scene([&] {
        GameObject* c = canvas();
        GameObject* j = control(c, "Joystick", {200, 200}, {200, 200});
        log = j->AddComponent<PointerLog>();
        control(c, "FireButton", {1100, 200}, {150, 150})->AddComponent<Button>()->onDown.push_back([&] { ++fires; });
        control(c, "PauseButton", {1200, 650}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++pauses; });
        control(c, "HomeButton", {640, 360}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
    });
    auto pad = [&](Uint32 type, int button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 5;
        e.cbutton.button = static_cast<Uint8>(button);
        router.handle(e);
        Engine::get().Frame(1.0f / 30);
    };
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
    stick(SDL_CONTROLLER_AXIS_LEFTY, 12000);  // still past the lower mark: still down
    EXPECT_LT(log->events.back().offset.y, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 2000);   // let go: back to the d-pad
    EXPECT_GT(log->events.back().offset.x, 0);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(log->events.back().kind, 'u');
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(homes, 1);
}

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

TEST_F(InputTest, TabArrowsAndEnterWorkTheFocusOfAMenu) {
    GameObject *topLeft = nullptr, *topRight = nullptr, *below = nullptr;
    std::vector<std::string> clicked;
    scene([&] {
        GameObject* c = canvas();
        auto button = [&](const char* name, Vec2 at) {
            GameObject* o = control(c, name, at, {160, 60});
            o->AddComponent<Button>()->onClick.push_back([&clicked, name] { clicked.push_back(name); });
            return o;
        };
        below = button("Below", {300, 200});  // made first: the order on screen counts, not this
        topRight = button("TopRight", {700, 505});
        topLeft = button("TopLeft", {300, 500});
        GameObject* off = button("OffScreen", {-1000, -1000});
        (void)off;
        GameObject* locked = button("Locked", {700, 200});
        locked->GetComponent<Button>()->interactable = false;
    });
    UISystem& ui = Engine::get().ui();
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
    key(SDL_SCANCODE_RETURN, true);
    key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(clicked, std::vector<std::string>{"Below"});
}

TEST_F(InputTest, MouseAndFingersBecomePointersInGamePixels) {
    int clicks = 0;
    scene([&] {
        GameObject* c = canvas();
        control(c, "Button", {1300, 800}, {40, 40})->AddComponent<Button>()->onClick.push_back([&] { ++clicks; });
    });
    // A 16:10 window of twice as many pixels as points: the game area 2560 x 1440 from pixel row 80.
    router.setView({0, 80, 2560, 1440}, {2, 2}, 2560, 1600);
    Engine::get().ui().screenSize = {2560, 1440};
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 650;  // pixel 1300
    e.button.y = 360;  // pixel 720: game y 80 + 1440 - 720 = 800
    router.handle(e);
    e.type = SDL_MOUSEBUTTONUP;
    router.handle(e);
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(clicks, 1);

    // Two fingers are pointers 1 and 2; a finger that comes after one lifted takes its number.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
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
    EXPECT_EQ(Engine::get().ui().touches()[0].position, Vec2(640, 720));
    finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    Engine::get().Frame(1.0f / 30);
    finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f);
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(ids(), (std::vector<int>{2, 1}));
}

// The wheel's turn reaches the handler under the mouse, in game pixels, with its direction as the
// player turned it and the modifier keys held.
class ScrollLog : public Script, public PointerHandler {
public:
    std::vector<ScrollEvent> events;
    void OnScroll(const ScrollEvent& e) override { events.push_back(e); }
};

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
        SDL_SetModState(mod);
        router.handle(e);
        SDL_SetModState(KMOD_NONE);
        Engine::get().Frame(1.0f / 30);
    };
    wheel(650, 350, 1, SDL_MOUSEWHEEL_NORMAL, KMOD_LCTRL);
    wheel(700, 400, 2, SDL_MOUSEWHEEL_FLIPPED, KMOD_LSHIFT);  // a "natural" touchpad: turned the other way
    wheel(100, 100, 1, SDL_MOUSEWHEEL_NORMAL, KMOD_NONE);     // beside the view: not its turn
    ASSERT_EQ(log->events.size(), 2u);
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
    int owner = 0;
    KeyInput::setHandlers(&owner, [&](const KeyInput::KeyPress& k) { pressed.push_back(k.name); return true; }, nullptr);
    auto trigger = [&](int axis, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 5;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        router.handle(e);
    };
    for (int v : {8000, 20000, 32767, 12000, 20000, 0, 30000}) trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, v);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    KeyInput::clearHandlers(&owner);
    EXPECT_EQ(pressed, (std::vector<std::string>{"PadRT", "PadRT", "PadLT"})) << "held past the middle is one press";
}

}  // namespace
