// Animators: an ambient one idles between its frames yet shows what one advanced every frame
// shows; one with conditions keeps following its parameters however it is marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace {
class EngineAnimation : public ::testing::Test {
protected:
    void SetUp() override { Engine::get().Reset(); }
    void TearDown() override { Engine::get().Reset(); }

    static SpriteRenderer* animated(const std::string& name, Animator::State state, bool ambient) {
        GameObject* o = CreateObject(name);
        auto* r = o->AddComponent<SpriteRenderer>();
        auto* a = o->AddComponent<Animator>();
        a->AddState(std::move(state));
        a->ambient = ambient;
        return r;
    }

    // Checks that `idle` shows what `every` shows in each frame, or what it shows in a frame beside
    // (the two clocks round differently), and no more often apart than `every` changes.
    static void expectBeside(const std::vector<std::string>& every, const std::vector<std::string>& idle,
                             const std::string& what) {
        int changes = 0, apart = 0;
        for (std::size_t f = 0; f < every.size(); ++f) {
            changes += f > 0 && every[f] != every[f - 1];
            if (idle[f] == every[f]) continue;
            ++apart;
            bool beside = (f > 0 && idle[f] == every[f - 1]) || (f + 1 < every.size() && idle[f] == every[f + 1]);
            EXPECT_TRUE(beside) << what << ", frame " << f << ": " << idle[f] << " against " << every[f];
        }
        EXPECT_LE(apart, changes) << what;
        EXPECT_FALSE(every.back().empty()) << what;
        EXPECT_EQ(idle.back(), every.back()) << what;
    }
};
}  // namespace

TEST_F(EngineAnimation, AnAmbientAnimatorShowsTheFramesOfOneAdvancedEveryFrame) {
    struct Case {
        const char* what;
        Animator::State state;
    };
    const Case cases[] = {
        {"a slow loop", {"ripple", {"a", "b"}, 1.5f, true, nullptr}},
        {"a fast loop of three", {"flicker", {"a", "b", "c"}, 12, true, nullptr}},
        {"a play that ends", {"burst", {"a", "b", "c", "d"}, 8, false, nullptr}},
        {"a single picture", {"still", {"a"}, 1, true, nullptr}},
    };
    for (const Case& c : cases) {
        Engine::get().Reset();
        SpriteRenderer* every = animated("every frame", c.state, false);
        SpriteRenderer* idle = animated("ambient", c.state, true);
        // Frame times that change, and a pause in the middle. The two clocks round differently,
        // so the ambient one may change its picture a frame either side of the other.
        std::vector<std::string> shown, idleShown;
        for (int f = 0; f < 400; ++f) {
            Engine::get().timeScale = f >= 150 && f < 200 ? 0.0f : 1.0f;
            Engine::get().Frame(f % 3 == 0 ? 1.0f / 20 : 1.0f / 40);
            shown.push_back(every->sprite);
            idleShown.push_back(idle->sprite);
        }
        expectBeside(shown, idleShown, c.what);
    }
}

TEST_F(EngineAnimation, AnAmbientAnimatorWithConditionsFollowsItsParametersAndOneGoneIsForgotten) {
    GameObject* o = CreateObject("flag");
    auto* r = o->AddComponent<SpriteRenderer>();
    auto* a = o->AddComponent<Animator>();
    a->AddState({"on", {"on"}, 1, true, [](const Animator& an) { return an.GetBool("on"); }});
    a->AddState({"off", {"off"}, 1, true, nullptr});
    a->ambient = true;
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(r->sprite, "off");
    a->SetBool("on", true);
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(r->sprite, "on");

    SpriteRenderer* water = animated("water", {"ripple", {"a", "b"}, 1.5f, true, nullptr}, true);
    Engine::get().Frame(1.0f / 30);
    Destroy(water->gameObject());
    for (int f = 0; f < 60; ++f) Engine::get().Frame(1.0f / 30);  // its frame falls due after it is gone
    EXPECT_EQ(r->sprite, "on");
}
