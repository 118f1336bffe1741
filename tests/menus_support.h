// Shared helpers of the menu screens' tests: presses, labels, counting log lines, and a stand-in for
// the battle scenes so that a stage button can be pressed without building a battle.
#pragma once
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "test_support.h"

namespace menus_test {

inline Text* label(const std::string& name) {
    GameObject* o = FindByName(name);
    return o ? o->GetComponent<Text>() : nullptr;
}

inline std::string textOf(const std::string& name) {
    Text* t = label(name);
    return t ? t->text : "<no label " + name + ">";
}

inline Vec2 positionOf(const std::string& name) {
    GameObject* o = FindByName(name);
    return o ? o->transform().position().xy() : Vec2{-99999, -99999};
}

// The lines of a log, in order.
inline std::vector<std::string> linesOf(const std::string& log) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        out.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// True when `wanted` appear in `lines` in this order (other lines may stand between them).
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t w = 0;
    for (const std::string& l : lines)
        if (w < wanted.size() && l == wanted[w]) ++w;
    return w == wanted.size();
}

// The engine test with the menus' needs: the scripted input's per-frame step and a battle stand-in.
class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedScreen_ = Engine::get().ui().screenSize;
        Engine::get().onInput = [] { VirtualControls::tick(); };
        // Registered after the game's scenes, so that it wins over the game's battle builder.
        Engine::get().RegisterScenePrefix("Map ", [](const std::string&) { CreateObject("BattleStandIn"); });
    }
    void TearDown() override {
        Engine::get().ui().screenSize = savedScreen_;
        EngineTest::TearDown();
    }
    // Press and release a control as a finger does; the press is handled in the next frame.
    bool press(const std::string& name, float dt = 1.0f / 30) {
        bool ok = VirtualControls::press(name);
        frames(1, dt);
        return ok;
    }
    void load(const std::string& scene) {
        Engine::get().LoadSceneNow(scene);
        frames(1);
    }

private:
    Vec2 savedScreen_{};
};

}  // namespace menus_test
