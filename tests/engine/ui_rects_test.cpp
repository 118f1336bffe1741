// The UI system's list of rectangles: objects that end leave it, one by one or with their scene,
// and those kept across scenes stay in it in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace {
GameObject* withRect(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = CreateObject(name);
    if (parent) o->transform().SetParent(&parent->transform(), false);
    o->AddComponent<UIRect>();
    return o;
}

std::vector<std::string> drawn() {
    std::vector<std::string> names;
    for (GameObject* o : Engine::get().ui().drawOrder()) names.push_back(o->name);
    return names;
}
}  // namespace

TEST(UIRects, ObjectsThatEndLeaveTheListOneByOneOrWithTheirScene) {
    Engine::get().Reset();
    Engine::get().RegisterScene("Menu", [](const std::string&) {
        GameObject* kept = withRect("kept");
        DontDestroyOnLoad(kept);
        GameObject* canvas = withRect("canvas");
        canvas->uiRect()->setFillScreen(true);
        for (int i = 0; i < 50; ++i) withRect("button " + std::to_string(i), canvas);
        Destroy(withRect("gone at once"));
        withRect("late");
    });
    Engine::get().RegisterScene("Battle", [](const std::string&) { withRect("hud")->uiRect()->setFillScreen(true); });
    Engine::get().LoadSceneNow("Menu");
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(drawn().size(), 53u);  // kept, the canvas and its buttons, late
    Engine::get().LoadSceneNow("Battle");
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"kept", "hud"}));
    Engine::get().LoadSceneNow("Menu");
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(drawn().front(), "kept");
    EXPECT_EQ(drawn().size(), 54u);  // the kept one from before, and a new one
    Engine::get().Reset();
}
