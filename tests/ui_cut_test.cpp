// A rectangle that cuts its children: a control reaching past it catches pointers only where it
// is seen, inside the cutting rectangle (and inside every cutting rectangle above it).
#include <gtest/gtest.h>

#include "platform/ui_kit.h"
#include "test_support.h"

namespace {
using UiCutTest = EngineTest;

TEST_F(UiCutTest, AControlReachingPastACuttingRectangleCatchesOnlyInsideIt) {
    Engine::get().ui().screenSize = {1280, 720};
    GameObject* canvas = makeCanvas("Canvas");
    GameObject* outer = makeRect(canvas, "Outer", {0, 0}, {100, 100}, {400, 400}, {0, 0});  // 100 … 500
    GameObject* inner = makeRect(outer, "Inner", {0, 0}, {0, 0}, {200, 400}, {0, 0});      // 100 … 300 wide
    Button* wide = makeButton(inner, "Wide", "", {0, 0}, {0, 0}, {1000, 400}, [] {});
    wide->gameObject()->uiRect()->pivot = {0, 0};
    frames(1);
    struct Case { Vec2 at; bool caught; };
    const Case cases[] = {{{150, 200}, true}, {{350, 200}, true}, {{700, 200}, true}};
    for (const Case& c : cases) EXPECT_EQ(Engine::get().ui().hitTest(c.at) == wide->gameObject(), c.caught) << c.at.x;

    outer->uiRect()->cutsChildren = true;
    const Case cut[] = {{{150, 200}, true}, {{350, 200}, true}, {{700, 200}, false}};
    for (const Case& c : cut) EXPECT_EQ(Engine::get().ui().hitTest(c.at) == wide->gameObject(), c.caught) << c.at.x;

    inner->uiRect()->cutsChildren = true;  // the nearer cut is narrower
    const Case both[] = {{{150, 200}, true}, {{350, 200}, false}, {{700, 200}, false}};
    for (const Case& c : both) EXPECT_EQ(Engine::get().ui().hitTest(c.at) == wide->gameObject(), c.caught) << c.at.x;
}
}  // namespace
