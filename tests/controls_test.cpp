// The battle screen's controls through real pointer events: the joystick's direction rule and
// its marks, taps and holds, sliding between sides, the fire button, the pause toggle and its
// menu, and the home button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/control_fingers.h"
#include "player/controller.h"
#include "player/joystick.h"
#include "player/player.h"
#include "player/player_templates.h"
#include "stage/game_manager.h"
#include "test_support.h"

namespace {
constexpr float kEps = 2e-4f;

StageData quietStage() {
    StageData s = makeTestStage(openField(16, 16), {8, 8}, {2, 14}, {Vec2{2, 2}, Vec2{4, 2}, Vec2{6, 2}, Vec2{8, 2}, Vec2{10, 2}});
    s.numOfBot = {1, 0, 0, 0};
    s.randomBot = {1};
    s.maximumOfBotInMap = 0;
    return s;
}

class ControlsTest : public EngineTest {
protected:
    Player* player = nullptr;
    VirtureJoyStick* joy = nullptr;
    Controller* ctrl = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        loadBattle(quietStage());
        player = FindObjectOfType<Player>();
        joy = FindObjectOfType<VirtureJoyStick>();
        ctrl = Controller::instance;
        ASSERT_NE(player, nullptr);
        ASSERT_NE(joy, nullptr);
        ASSERT_NE(ctrl, nullptr);
        for (int i = 0; i < 45 && !(player->started() && player->alive()); ++i) frames(1);
        ASSERT_TRUE(player->alive());
    }
    Vec2 pos() const { return player->transform().position().xy(); }
    // The screen point at `local` from the joystick's pivot, in its own units.
    Vec2 onJoystick(Vec2 local) const {
        UIRect* r = joy->gameObject()->uiRect();
        Vec3 pivot = joy->transform().position();
        Vec2 s = r->worldScale();
        return {pivot.x + local.x * s.x, pivot.y + local.y * s.y};
    }
    Color markColour(int i) const { return joy->arrow[static_cast<std::size_t>(i)]->GetComponent<Image>()->color; }
    const std::string& spriteOf(const char* name) const { return FindByName(name)->GetComponent<Image>()->sprite; }
};

// The rule divides by the background's width and height; ties go to the vertical; the pivot is
// "DOWN". A background twice as wide as high makes (30, 20) an "UP".
TEST_F(ControlsTest, TheJoystickChoosesItsSideByThePointDividedByWidthAndHeight) {
    joy->gameObject()->uiRect()->size = {200, 100};
    struct Case { Vec2 local; const char* side; };
    const Case cases[] = {
        {{0, 0}, "DOWN"},     {{30, 20}, "UP"},     {{50, 25}, "UP"},      {{-50, -25}, "DOWN"}, {{50, -25}, "DOWN"},
        {{60, 10}, "RIGHT"},  {{-60, 10}, "LEFT"},  {{5, -40}, "DOWN"},    {{400, 30}, "RIGHT"},  // outside still steers
    };
    UISystem& ui = Engine::get().ui();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // The press lands at the pivot's rectangle; then the finger goes to the case's point.
        ui.pointerDown(7, onJoystick({0, 0}));
        ui.pointerMove(7, onJoystick(c.local));
        frames(1);
        EXPECT_TRUE(joy->selected());
        EXPECT_EQ(joy->chosenDirection(), c.side);
        int chosen = VirtureJoyStick::arrowIndex(c.side);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(markColour(i), i == chosen ? VirtureJoyStick::kHighlight : VirtureJoyStick::kPlain) << i;
        ui.pointerUp(7, onJoystick(c.local));
        frames(1);
        EXPECT_FALSE(joy->selected());
        EXPECT_EQ(joy->chosenDirection(), "");
        EXPECT_EQ(joy->time, 0.0f);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(markColour(i), VirtureJoyStick::kPlain);
        while (!player->finishMoveNow()) frames(1);
    }
}

TEST_F(ControlsTest, ATapTurnsTheTankInPlaceAndAHoldDrivesItStepAfterStep) {
    takeLog();
    Vec2 start = pos();
    ASSERT_TRUE(ControlFingers::joystick("LEFT"));
    frames(1);
    ASSERT_TRUE(ControlFingers::joystick("release"));
    frames(12);
    EXPECT_EQ(player->direction, "LEFT");
    EXPECT_NEAR(pos().x, start.x, kEps);
    EXPECT_EQ(takeLog().find("Direction = LEFT!"), std::string::npos);

    // Held: the first frame's time is below 0.07 s, so the tank turns, then drives on.
    ASSERT_TRUE(ControlFingers::joystick("UP"));
    frames(1);
    EXPECT_EQ(player->direction, "UP");
    EXPECT_NEAR(pos().y, start.y, kEps);
    frames(7 * 3);
    ControlFingers::joystick("release");
    while (!player->finishMoveNow()) frames(1);
    // A turn in place, then whole steps; the release lets the step in progress finish.
    float steps = (pos().y - start.y) / PlayerTuning::kDistanceStep;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f);
    EXPECT_GE(std::round(steps), 2.0f);
    EXPECT_NE(takeLog().find("Direction = UP!"), std::string::npos);
}

TEST_F(ControlsTest, SlidingFromUpToLeftMakesTheNextMoveARealStepLeft) {
    Vec2 start = pos();
    ASSERT_TRUE(ControlFingers::joystick("UP"));
    frames(3);
    ASSERT_TRUE(ControlFingers::joystick("LEFT"));
    // The turn in place toward UP runs out; the next accepted move is LEFT with time past 0.07 s.
    while (player->direction == "UP") frames(1);
    EXPECT_EQ(player->direction, "LEFT");
    frames(1);
    EXPECT_LT(pos().x, start.x - 0.01f) << "no second turn in place";
    EXPECT_NEAR(pos().y, start.y, kEps);
    ControlFingers::joystick("release");
}

TEST_F(ControlsTest, TheFireButtonHoldsTheFireFlagAndShowsItsPressedLook) {
    frames(20);  // the fire clock starts with the tank's first frame in play
    takeLog();
    ASSERT_TRUE(ControlFingers::fire(true));
    frames(1);
    EXPECT_NE(takeLog().find("On Fire funtion!"), std::string::npos);
    EXPECT_TRUE(player->isFire);
    EXPECT_TRUE(FindByName("FireButton")->GetComponent<Animator>()->GetBool("isPress"));
    EXPECT_EQ(spriteOf("FireButton"), "btn_fire_pressed");
    EXPECT_NE(FindByName("PlayerShell"), nullptr);
    ASSERT_TRUE(ControlFingers::fire(false));
    frames(1);
    EXPECT_FALSE(player->isFire);
    EXPECT_EQ(spriteOf("FireButton"), "btn_fire");
}

TEST_F(ControlsTest, PauseTogglesTheMenuAndGameTimeAndRefusesTheJoystickWhilePaused) {
    takeLog();
    ASSERT_FALSE(FindByName("HomeButton")) << "the pause menu is hidden while playing";
    ASSERT_TRUE(VirtualControls::press("PauseButton"));
    frames(1);
    EXPECT_TRUE(ctrl->isGamePause);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_NE(FindByName("HomeButton"), nullptr);
    EXPECT_EQ(spriteOf("PauseButton"), "btn_pause_on");

    // While paused the joystick cannot be taken up: the tank does not turn.
    ControlFingers::joystick("RIGHT");
    frames(10);
    EXPECT_FALSE(joy->selected());
    EXPECT_EQ(player->direction, "UP");
    ControlFingers::joystick("release");
    // The fire flag still follows the button; the clock does not run, so one shell at most.
    ControlFingers::fire(true);
    frames(30);
    ControlFingers::fire(false);
    int shells = 0;
    for (GameObject* o : allObjects()) shells += o->name == "PlayerShell";
    EXPECT_LE(shells, 1);

    ASSERT_TRUE(VirtualControls::press("PauseButton"));
    frames(1);
    EXPECT_FALSE(ctrl->isGamePause);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(FindByName("HomeButton"));
    EXPECT_EQ(spriteOf("PauseButton"), "btn_pause");
    std::string log = takeLog();
    std::size_t on = log.find("OnPause!True\n"), off = log.find("OnPause!False\n");
    EXPECT_NE(on, std::string::npos);
    EXPECT_NE(off, std::string::npos);
    EXPECT_LT(on, off);
}

// Game time stands still while paused and with it the physics that stops the tank at walls: a
// finger held through the pause keeps its selection, the step in progress ends, and no other starts.
TEST_F(ControlsTest, AFingerHeldThroughAPauseDrivesNoFurtherStep) {
    ASSERT_TRUE(ControlFingers::joystick("RIGHT"));
    frames(12);  // the turn in place, then into the first step
    ASSERT_FALSE(player->finishMoveNow());
    ASSERT_TRUE(VirtualControls::press("PauseButton"));
    frames(1);
    Vec2 paused = pos();
    frames(40);
    EXPECT_TRUE(joy->selected());
    EXPECT_TRUE(player->finishMoveNow());
    EXPECT_LT(pos().x - paused.x, PlayerTuning::kDistanceStep) << "only the step in progress was finished";
    Vec2 done = pos();
    ASSERT_TRUE(VirtualControls::press("PauseButton"));
    frames(10);
    EXPECT_GT(pos().x, done.x + 0.01f) << "the held finger drives on once the game runs";
    ControlFingers::joystick("release");
}

TEST_F(ControlsTest, HomeLeavesForTheMenuWithGameTimeRunning) {
    Engine::get().RegisterScene("Menu", [](const std::string&) { CreateObject("Menu marker"); });
    ASSERT_TRUE(VirtualControls::press("PauseButton"));
    frames(1);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(VirtualControls::press("HomeButton"));
    frames(1);
    EXPECT_EQ(Engine::get().sceneName(), "Menu");
    EXPECT_NE(FindByName("Menu marker"), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Controller::instance, nullptr) << "the battle's controller went with its scene";
}

TEST_F(ControlsTest, TheControlsSitInTheScreensCornersAtPhoneSizes) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{2400, 1080}}) {
        Engine::get().ui().screenSize = screen;
        frames(1);
        float k = screen.y / 720;
        struct Want { const char* name; Vec2 anchor; float size; };
        const Want wants[] = {{"Joystick", {0, 0}, 220}, {"FireButton", {1, 0}, 150}, {"PauseButton", {1, 1}, 84}};
        for (const Want& w : wants) {
            SCOPED_TRACE(std::string(w.name) + " at " + std::to_string(screen.x));
            UIRect* r = FindByName(w.name)->uiRect();
            EXPECT_NEAR(r->screenSize().y, w.size * k, 0.01f);
            Vec2 mn = r->screenMin(), sz = r->screenSize();
            Vec2 centre{mn.x + sz.x / 2, mn.y + sz.y / 2};
            EXPECT_LT(std::fabs(centre.x - w.anchor.x * screen.x), screen.x / 4);
            EXPECT_LT(std::fabs(centre.y - w.anchor.y * screen.y), screen.y / 3);
            EXPECT_GE(mn.x, 0.0f);
            EXPECT_LE(mn.x + sz.x, screen.x);
            EXPECT_EQ(Engine::get().ui().hitTest(centre), FindByName(w.name));
        }
    }
}
}  // namespace
