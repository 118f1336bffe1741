// A gamepad plugged into the real front end: SDL's virtual joystick, seen as a game controller,
// drives the menus to a stage, steers and fires in the battle, pauses and resumes it, and pulled
// out mid-battle pauses it; plugged back in, it drives the pause menu. The window is a real
// (shown) one on SDL's dummy video driver, so no display is needed. Also a window that loses the
// focus pauses the battle, and nothing resumes it by itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/art.h"
#include "platform/sdl/battle_pause.h"
#include "platform/sdl/frontend.h"
#include "platform/ui.h"
#include "test_support.h"

namespace {
class GamepadTest : public EngineTest {
protected:
    Frontend frontend;
    int padIndex = -1;
    SDL_Joystick* pad = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy driver's window never has the keyboard's focus, which a window on a desktop
        // has: without the hint SDL would hold back the pad's presses as meant for another program.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
        FrontendOptions o;
        o.renderer = RendererChoice::Software;
        o.sound = false;
        ASSERT_TRUE(frontend.open(o, &error)) << error;
    }
    void TearDown() override {
        unplug();
        frontend.close();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        ::unsetenv("SDL_VIDEODRIVER");
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        EngineTest::TearDown();
    }

    // A pad with the buttons and axes of a game controller, mapped one to one.
    void plug() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Test pad";
        padIndex = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        if (!SDL_IsGameController(padIndex)) {
            char guid[64];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(padIndex), guid, sizeof guid);
            std::string mapping = std::string(guid) +
                                  ",Test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
                                  "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
                                  "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
            ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        }
        ASSERT_TRUE(SDL_IsGameController(padIndex));
        pad = SDL_JoystickOpen(padIndex);
        ASSERT_TRUE(pad) << SDL_GetError();
        frames(2);
    }
    void unplug() {
        if (!pad) return;
        SDL_JoystickClose(pad);
        pad = nullptr;
        SDL_JoystickDetachVirtual(padIndex);
        frames(2);
    }
    // Frames as the game's loop runs them: the front end's events, the engine's frame, the picture.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frontend.pumpEvents();
            Engine::get().Frame(1.0f / 30);
            frontend.draw();
        }
    }
    void hold(int button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
        frames(1);
    }
    void press(int button) {
        hold(button, true);
        hold(button, false);
        frames(1);
    }
    void stick(int axis, int value) {
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
        frames(1);
    }
    static Vec2 centreOf(GameObject* o) {
        UIRect* r = o->uiRect();
        return r->screenMin() + r->screenSize() * 0.5f;
    }
    // Moves the focus with the d-pad to the named button, then uses it with A.
    void choose(const std::string& name) {
        GameObject* target = FindByName(name);
        ASSERT_TRUE(target) << "no " << name << " in " << Engine::get().sceneName();
        UISystem& ui = Engine::get().ui();
        if (!ui.selected()) press(SDL_CONTROLLER_BUTTON_A);  // the first press shows the focus
        for (int step = 0; step < 20 && ui.selected() != target; ++step) {
            ASSERT_TRUE(ui.selected());
            Vec2 d = centreOf(target) - centreOf(ui.selected());
            if (std::fabs(d.x) > std::fabs(d.y)) press(d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            else press(d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        }
        ASSERT_EQ(ui.selected(), target) << "the d-pad did not reach " << name << " (at " << (ui.selected() ? ui.selected()->name : std::string("nothing")) << ")";
        press(SDL_CONTROLLER_BUTTON_A);
    }
    void waitForScene(const std::string& name) {
        for (int i = 0; i < 300 && Engine::get().sceneName() != name; ++i) frames(1);
        ASSERT_EQ(Engine::get().sceneName(), name);
        frames(2);
    }
};

TEST_F(GamepadTest, DrivesMenusABattleThePauseAndAnUnplugging) {
    Engine::get().LoadSceneNow("Menu");
    frames(2);
    ASSERT_NO_FATAL_FAILURE(plug());
    ASSERT_NO_FATAL_FAILURE(choose("PlayButton"));
    ASSERT_NO_FATAL_FAILURE(waitForScene("LevelPick"));
    ASSERT_NO_FATAL_FAILURE(choose("Level 1"));
    ASSERT_NO_FATAL_FAILURE(waitForScene("Map 1"));
    frames(30);
    takeLog();

    // Steering by the d-pad and the stick, fire by A.
    hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    frames(10);
    hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    frames(10);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    press(SDL_CONTROLLER_BUTTON_A);
    std::string log = takeLog();
    EXPECT_NE(log.find("Direction = LEFT!"), std::string::npos) << log;
    EXPECT_NE(log.find("Direction = DOWN!"), std::string::npos) << log;
    EXPECT_NE(log.find("On Fire funtion!"), std::string::npos) << log;

    // Since the last look at the log: paused once, resumed once.
    auto expectOnePauseAndResume = [this] {
        std::string said = takeLog();
        EXPECT_EQ(countOf(said, "OnPause!True"), 1) << said;
        EXPECT_EQ(countOf(said, "OnPause!False"), 1) << said;
    };

    // Start pauses and resumes.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(FindByName("PauseMenu"));
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(FindByName("PauseMenu"));
    expectOnePauseAndResume();

    // Pulled out mid-battle: paused, and it stays so; plugged back in, Start resumes.
    unplug();
    frames(30);
    EXPECT_TRUE(FindByName("PauseMenu"));
    ASSERT_NO_FATAL_FAILURE(plug());
    frames(10);
    EXPECT_TRUE(FindByName("PauseMenu"));
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(FindByName("PauseMenu"));
    expectOnePauseAndResume();

    // Pulled out and back again, the pad drives the pause menu: B resumes; the d-pad and A take
    // its home button, to the menu.
    unplug();
    ASSERT_NO_FATAL_FAILURE(plug());
    EXPECT_TRUE(FindByName("PauseMenu"));
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(FindByName("PauseMenu"));
    unplug();
    ASSERT_NO_FATAL_FAILURE(plug());
    EXPECT_TRUE(FindByName("PauseMenu"));
    ASSERT_NO_FATAL_FAILURE(choose("HomeButton"));
    ASSERT_NO_FATAL_FAILURE(waitForScene("Menu"));
    // Pulled out in a menu: nothing to pause.
    takeLog();
    unplug();
    EXPECT_EQ(countOf(takeLog(), "OnPause!"), 0);
}

TEST_F(GamepadTest, AWindowThatLosesTheFocusPausesTheBattleUntilThePlayerResumes) {
    Engine::get().LoadSceneNow("Map 1");
    frames(5);
    takeLog();
    auto windowEvent = [&](SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = 1;
        SDL_PushEvent(&e);
        frames(1);
    };
    // The page's hook and the window's event tell of one looking away in the same frame.
    EXPECT_TRUE(BattlePause::pauseIfRunning());
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(FindByName("PauseMenu"));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // already paused: stays paused
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(30);
    EXPECT_TRUE(FindByName("PauseMenu"));
    std::string log = takeLog();
    EXPECT_EQ(countOf(log, "OnPause!True"), 1) << log;
    EXPECT_EQ(countOf(log, "OnPause!False"), 0) << log;
    VirtualControls::press("ResumeButton");
    frames(1);
    EXPECT_FALSE(FindByName("PauseMenu"));
}
}  // namespace
