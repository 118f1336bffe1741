// The screen fitting of the menus: the background fitted to the view on every screen shape and
// again when the window changes, and the spinning element.
#include "menus/bg_scaler.h"
#include "menus/rotation.h"
#include "menus_support.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"

using namespace menus_test;

namespace {
class FittingTest : public MenuTest {
protected:
    // A camera of orthographic size 5 and a background sprite of 10 x 5 units at scale (1, 1, 3).
    void buildBackground(bool withCamera) {
        // The flag is captured by value, so the stored scene builder does not depend on this
        // call's stack frame.
        Engine::get().RegisterScene("Fitting", [withCamera](const std::string&) {
            if (withCamera) CreateObject("Main Camera")->AddComponent<Camera>()->orthographicSize = 5;
            GameObject* bg = CreateObject("Background");
            bg->AddComponent<SpriteRenderer>()->size = {10, 5};
            bg->transform().setLocalScale({1, 1, 3});
            bg->AddComponent<BGScaler>();
        });
        load("Fitting");
    }
    Vec3 backgroundScale() { return FindByName("Background")->transform().localScale(); }
};
}  // namespace

TEST_F(FittingTest, BackgroundFillsTheViewOnEveryScreenShape) {
    struct Case { Vec2 screen; float sx, sy; };
    // The view is 2 * 5 = 10 units high, so the height scale is 10 / 5 = 2 on every screen. The
    // width follows the aspect ratio: 1920 / 1080 * 10 = 17.778 units over a sprite 10 wide gives
    // 1.7778. The two axes scale independently, so the picture may stretch.
    const Case cases[] = {
        {{1920, 1080}, 1.7778f, 2.0f},
        {{1080, 1920}, 0.5625f, 2.0f},
        {{2520, 1080}, 2.3333f, 2.0f},
    };
    for (const Case& c : cases) {
        // Set before the scene loads, so that the first fit already sees this shape.
        Engine::get().ui().screenSize = c.screen;
        buildBackground(true);
        Vec3 s = backgroundScale();
        EXPECT_NEAR(s.x, c.sx, 1e-3f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(s.y, c.sy, 1e-4f);
        EXPECT_EQ(s.z, 3.0f) << "z is kept";
    }
}

TEST_F(FittingTest, BackgroundFitsAgainWhenTheWindowChangesShape) {
    Engine::get().ui().screenSize = {1920, 1080};
    buildBackground(true);
    Engine::get().ui().screenSize = {1080, 1920};
    frames(1);
    EXPECT_NEAR(backgroundScale().x, 0.5625f, 1e-4f);
    EXPECT_NEAR(backgroundScale().y, 2.0f, 1e-4f);
    // Going back to the wide shape shows that each fit starts from the sprite's own size. Dividing
    // by the already scaled width would drift further from the right value with every change.
    Engine::get().ui().screenSize = {1920, 1080};
    frames(1);
    EXPECT_NEAR(backgroundScale().x, 1.7778f, 1e-3f);
}

TEST_F(FittingTest, BackgroundWithoutACameraSaysSoAndStays) {
    buildBackground(false);
    // The sprite keeps the scale it was built with, so a missing camera costs the fit and one log
    // line.
    EXPECT_EQ(backgroundScale(), (Vec3{1, 1, 3}));
    EXPECT_EQ(countOf(takeLog(), "BGScaler on \"Background\": needs a sprite renderer and a main camera"), 1);
}

TEST_F(FittingTest, RotationTurnsAFixedStepEachFrame) {
    struct Case { float speed; float after1, after2; };
    // Each frame turns the element by -10 * speed degrees, so speed 0.5 gives -5, then -10, and a
    // negative speed turns it the other way.
    const Case cases[] = {{1, -10, -20}, {0.5f, -5, -10}, {0, 0, 0}, {-1, 10, 20}};
    for (const Case& c : cases) {
        Engine::get().RegisterScene("Spin", [c](const std::string&) {
            GameObject* canvas = makeCanvas("Canvas");
            makeImage(canvas, "Spinner", "spawn_3", {0.5f, 0.5f}, {0, 0}, {64, 64})->gameObject()->AddComponent<Rotation>()->speed = c.speed;
        });
        load("Spin");  // the first frame
        UIRect* r = FindByName("Spinner")->uiRect();
        EXPECT_FLOAT_EQ(r->rotation, c.after1) << "speed " << c.speed;
        frames(1);
        EXPECT_FLOAT_EQ(r->rotation, c.after2) << "speed " << c.speed;
        // The target stays 20 whatever the speed, even after the rotation has moved.
        EXPECT_FLOAT_EQ(FindByName("Spinner")->GetComponent<Rotation>()->targetRotation, 20);
    }
}

TEST_F(FittingTest, MenusFitTheirBackgroundAndSpinTheirGlint) {
    Engine::get().ui().screenSize = {2520, 1080};
    for (const char* scene : {"Menu", "LevelPick", "GameOver"}) {
        load(scene);
        GameObject* bg = FindByName("Background");
        ASSERT_NE(bg, nullptr) << scene;
        // These bounds include the scale, so they are compared with the view itself: 10 units high
        // and 10 * 2520 / 1080 = 23.333 wide.
        Vec2 size = bg->GetComponent<SpriteRenderer>()->boundsSize();
        EXPECT_NEAR(size.x, 10.0f * 2520 / 1080, 1e-3f) << scene;
        EXPECT_NEAR(size.y, 10.0f, 1e-4f) << scene;
    }
    load("Menu");
    frames(2);
    GameObject* glint = FindByName("LogoGlint");
    ASSERT_NE(glint, nullptr);
    auto* spin = glint->GetComponent<Rotation>();
    ASSERT_NE(spin, nullptr);
    // With a speed of zero the rotation check below would pass without any turning.
    EXPECT_GT(spin->speed, 0);
    // Loading ran one frame and two more followed, which makes three steps of -10 * speed.
    EXPECT_FLOAT_EQ(glint->uiRect()->rotation, -30 * spin->speed);
}
