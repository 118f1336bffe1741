// The fitting of canvases to the screen: each frame it fits again only what changed, and every kind of
// change (a canvas moved, resized or rescaled, a new screen size or reference height, a canvas added
// or removed) is fitted by the next frame.
#include <functional>

#include <gtest/gtest.h>

#include "platform/ui_kit.h"
#include "screen_rects.h"
#include "test_support.h"

namespace {
using UiLayoutTest = EngineTest;

void expectFitted(GameObject* canvas, Vec2 screen, float referenceHeight) {
    float k = screen.y / referenceHeight;
    const UIRect* r = canvas->uiRect();
    EXPECT_EQ(canvas->transform().localScale(), (Vec3{k, k, 1}));
    EXPECT_EQ(canvas->transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(r->size, (Vec2{screen.x / k, screen.y / k}));
    EXPECT_EQ(r->anchor, (Vec2{0, 0}));
    EXPECT_EQ(r->pivot, (Vec2{0, 0}));
}

TEST_F(UiLayoutTest, AFittedCanvasIsLeftAloneUntilSomethingChanges) {
    GameObject* canvas = makeCanvas("Canvas");
    GameObject* label = makeRect(canvas, "Label", {0.5f, 0.5f}, {10, 20}, {100, 40});
    frames(1);
    std::uint64_t before = label->transform().chainVersion();
    frames(3);
    EXPECT_EQ(label->transform().chainVersion(), before);
    expectFitted(canvas, {1280, 720}, 720);
}

TEST_F(UiLayoutTest, EveryChangeIsFittedByTheNextFrame) {
    ScreenSize screen({1280, 720});
    GameObject* canvas = makeCanvas("Canvas");
    frames(1);
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 screen;
        float referenceHeight;
    };
    const Case cases[] = {
        {"moved", [&] { canvas->transform().setLocalPosition({40, -8, 0}); }, {1280, 720}, 720},
        {"rescaled", [&] { canvas->transform().setLocalScale({3, 3, 1}); }, {1280, 720}, 720},
        {"resized", [&] { canvas->uiRect()->size = {10, 10}; }, {1280, 720}, 720},
        {"re-anchored", [&] { canvas->uiRect()->anchor = {0.5f, 0.5f}; canvas->uiRect()->pivot = {1, 1}; }, {1280, 720}, 720},
        {"new screen", [&] { Engine::get().ui().screenSize = {1920, 1080}; }, {1920, 1080}, 720},
        {"new reference height", [&] { canvas->uiRect()->referenceHeight = 360; }, {1920, 1080}, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        frames(1);
        expectFitted(canvas, c.screen, c.referenceHeight);
    }
}

TEST_F(UiLayoutTest, CanvasesAddedOrRemovedLaterAreFollowed) {
    GameObject* first = makeCanvas("First");
    frames(1);
    GameObject* second = makeCanvas("Second", 1, 360);
    second->transform().setLocalPosition({5, 5, 0});
    frames(1);
    expectFitted(second, {1280, 720}, 360);

    Destroy(first);
    frames(1);
    Engine::get().ui().screenSize = {640, 360};
    frames(1);
    expectFitted(second, {640, 360}, 360);
    Engine::get().ui().screenSize = {1280, 720};

    // A rectangle made a canvas after its first frame is found: the setter tells the toolkit.
    GameObject* late = makeRect(second, "Late", {0, 0}, {0, 0}, {50, 50});
    frames(1);
    late->transform().SetParent(nullptr, false);
    late->uiRect()->setFillScreen(true);
    late->uiRect()->referenceHeight = 720;
    frames(1);
    expectFitted(late, {1280, 720}, 720);
}
}  // namespace
