// The UI's drawing order: canvases by their sort order, equal orders in the order they were made,
// whatever order they got their rectangles in; each canvas before its descendants.
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui_kit.h"
#include "test_support.h"

namespace {
using UiDrawOrderTest = EngineTest;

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
}  // namespace
