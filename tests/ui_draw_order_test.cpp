// The UI's drawing order: canvases by their sort order, equal orders in the order they were made,
// whatever order they got their rectangles in; each canvas before its descendants. A pointer is
// caught by the control drawn on top of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui_kit.h"
#include "test_support.h"

namespace {
using UiDrawOrderTest = EngineTest;

// A rectangle with an image (catching nothing unless told), its corner at `pos` in its parent.
GameObject* imageRect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject* o = makeRect(parent, name, {0, 0}, pos, size, {0, 0});
    o->AddComponent<Image>();
    return o;
}

struct PointerTaker : Script, PointerHandler {};

TEST_F(UiDrawOrderTest, CanvasesGoBySortOrderThenByTheOrderTheyWereMade) {
    GameObject* early = CreateObject("Early");  // made first, its rectangle given last
    GameObject* top = makeCanvas("Top", 2);
    GameObject* middle = makeCanvas("Middle", 0);
    GameObject* child = makeRect(middle, "Child", {0, 0}, {0, 0}, {10, 10});
    GameObject* bottom = makeCanvas("Bottom", -1);
    early->AddComponent<UIRect>();
    GameObject* gone = makeCanvas("Gone", 0);
    Destroy(gone);
    frames(1);
    const std::vector<GameObject*> expected = {bottom, early, middle, child, top};
    EXPECT_EQ(Engine::get().ui().drawOrder(), expected);
}

TEST_F(UiDrawOrderTest, APointerIsCaughtByTheControlDrawnOnTop) {
    Engine::get().ui().screenSize = {1280, 720};
    GameObject* top = makeCanvas("Top", 1);  // made first, drawn last
    makeButton(top, "Badge", "", {0, 0}, {100, 100}, {100, 100}, [] {})->gameObject()->uiRect()->pivot = {0, 0};
    GameObject* base = makeCanvas("Base", 0);
    auto at = imageRect;
    GameObject* panel = at(base, "Panel", {0, 0}, {400, 400});
    panel->AddComponent<Button>();
    at(panel, "Inner", {50, 50}, {200, 300})->AddComponent<Button>();
    GameObject* ghost = at(panel, "Ghost", {0, 0}, {1280, 720});  // hidden
    ghost->AddComponent<Button>();
    ghost->SetActive(false);
    at(base, "Cover", {200, 0}, {400, 400})->GetComponent<Image>()->raycastTarget = true;
    at(base, "Glass", {0, 0}, {1280, 720});  // drawn over all of the base, catching nothing
    frames(1);
    struct Case { Vec2 point; const char* caught; };
    const Case cases[] = {
        {{150, 150}, "Badge"},  // a canvas of a higher order, whenever made
        {{100, 300}, "Inner"},  // a child over its parent
        {{225, 225}, "Cover"},  // a later sibling over an earlier one's child
        {{350, 50}, "Cover"},
        {{25, 25}, "Panel"},
        {{700, 700}, ""},
    };
    for (const Case& c : cases) {
        GameObject* hit = Engine::get().ui().hitTest(c.point);
        EXPECT_EQ(hit ? hit->name : "", c.caught) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(UiDrawOrderTest, WhetherAControlCatchesIsAskedAtEachPointerAndFollowsComponentsAddedSince) {
    Engine::get().ui().screenSize = {1280, 720};
    GameObject* control = imageRect(makeCanvas("Canvas"), "Control", {0, 0}, {100, 100});
    frames(1);
    auto caught = [] { return Engine::get().ui().hitTest({50, 50}) != nullptr; };
    EXPECT_FALSE(caught()) << "an image alone catches nothing";
    auto* button = control->AddComponent<Button>();
    EXPECT_TRUE(caught()) << "a button added since the last pointer";
    button->interactable = false;
    EXPECT_FALSE(caught());
    control->GetComponent<Image>()->raycastTarget = true;
    EXPECT_TRUE(caught());
    control->GetComponent<Image>()->raycastTarget = false;
    auto* taker = control->AddComponent<PointerTaker>();
    EXPECT_TRUE(caught()) << "a handler added since";
    taker->SetEnabled(false);
    EXPECT_FALSE(caught());
}

TEST_F(UiDrawOrderTest, ARectangleCopiedFromAButtonsAsksItsOwnObjectWhatCatches) {
    Engine::get().ui().screenSize = {1280, 720};
    GameObject* button = imageRect(makeCanvas("Canvas"), "Button", {0, 0}, {100, 100});
    button->AddComponent<Button>();
    frames(1);
    ASSERT_EQ(Engine::get().ui().hitTest({50, 50}), button);
    // As many components as the button's object, none of them a button, drawn over it.
    GameObject* copy = CreateObject("Copy");
    copy->AddComponent<Image>();
    copy->AddComponent<Text>();
    copy->AddComponent<UIRect>(*button->uiRect());
    frames(1);
    EXPECT_EQ(Engine::get().ui().hitTest({50, 50}), button);
}
}  // namespace
