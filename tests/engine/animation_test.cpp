// Animators: an ambient one idles between its frames yet shows what one advanced every frame
// shows; one with conditions keeps following its parameters however it is marked, and picks again
// only when they change.
#include <gtest/gtest.h>

#include <iterator>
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
        {"a slow loop", {"ripple", {"a", "b"}, 1.5f, true, {}}},
        {"a fast loop of three", {"flicker", {"a", "b", "c"}, 12, true, {}}},
        {"a play that ends", {"burst", {"a", "b", "c", "d"}, 8, false, {}}},
        {"a single picture", {"still", {"a"}, 1, true, {}}},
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

// Ambient animators made in one frame share a clock; those made in other frames, or playing other
// loops, must keep their own step however the frames are timed, and those made together must
// never part.
TEST_F(EngineAnimation, AmbientAnimatorsMadeInDifferentFramesEachKeepTheirOwnStep) {
    struct Made {
        int frame;
        const char* together;  // animators made in step carry the same name
    };
    // Frames 150 to 199 are a pause: animators made in it, even frames apart, start in step.
    const Made made[] = {{0, "first"}, {0, "first"}, {0, "first"}, {7, "seventh"}, {7, "seventh"},
                         {23, "23rd"}, {160, "paused"}, {170, "paused"}, {201, "201st"}};
    // The first two at one pace, in other pictures.
    const Animator::State loops[] = {{"ripple", {"a", "b"}, 1.5f, true, {}},
                                     {"other ripple", {"c", "d"}, 1.5f, true, {}},
                                     {"flicker", {"a", "b", "c"}, 12, true, {}}};
    struct Pair {
        const Made* made;
        const Animator::State* loop;
        SpriteRenderer *every = nullptr, *idle = nullptr;
        std::vector<std::string> shown, idleShown;
    };
    std::vector<Pair> pairs;
    for (const Made& m : made)
        for (const Animator::State& loop : loops) pairs.push_back({&m, &loop, nullptr, nullptr, {}, {}});
    for (int f = 0; f < 400; ++f) {
        for (Pair& p : pairs) {
            if (p.made->frame != f) continue;
            p.every = animated("every frame", *p.loop, false);
            p.idle = animated("ambient", *p.loop, true);
        }
        Engine::get().timeScale = f >= 150 && f < 200 ? 0.0f : 1.0f;
        Engine::get().Frame(f % 3 == 0 ? 1.0f / 20 : 1.0f / 40);
        for (Pair& p : pairs) {
            if (!p.idle) continue;
            p.shown.push_back(p.every->sprite);
            p.idleShown.push_back(p.idle->sprite);
        }
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        std::string what = p.loop->name + " made in frame " + std::to_string(p.made->frame);
        expectBeside(p.shown, p.idleShown, what);
        for (std::size_t j = 0; j < i; ++j) {
            const Pair& q = pairs[j];
            if (q.loop != p.loop || std::string(q.made->together) != p.made->together) continue;
            // The later one's pictures against the same frames of the earlier one's.
            std::size_t skip = static_cast<std::size_t>(p.made->frame - q.made->frame);
            std::vector<std::string> earlier(q.idleShown.begin() + static_cast<std::ptrdiff_t>(skip), q.idleShown.end());
            EXPECT_EQ(p.idleShown, earlier) << what << " against one made in frame " << q.made->frame;
        }
    }
}

// A map's water tiles share a clock: one of them switched off or gone must not move the others,
// and one switched off must go on as it would by itself.
TEST_F(EngineAnimation, OneAmbientAnimatorSwitchedOffOrGoneLeavesTheOthersInStep) {
    const Animator::State loop{"ripple", {"x", "y"}, 1.5f, true, {}};  // a picture every 20 frames
    SpriteRenderer* every = animated("every frame", loop, false);
    SpriteRenderer* steady = animated("steady", loop, true);
    SpriteRenderer* objectOff = animated("object off from 30 to 90", loop, true);
    SpriteRenderer* animatorOff = animated("animator off from 30 to 90", loop, true);
    SpriteRenderer* gone = animated("gone in frame 20, as its picture changes", loop, true);
    // Some made as the one goes and as the switched-off one leaves its clock (at its changes, in
    // frames 40, 60 and 80), each beside one advanced every frame.
    struct Later {
        int frame;
        SpriteRenderer *every, *idle;
        std::vector<std::string> shown, idleShown;
    };
    std::vector<Later> later;
    std::vector<std::string> shown, steadyShown, offShown;
    for (int f = 0; f < 310; ++f) {
        if (f == 20) Destroy(gone->gameObject());
        bool atChange = f % 20 == 19 || f % 20 <= 1;
        if (atChange && f >= 19 && f <= 81) later.push_back({f, animated("every frame", loop, false), animated("ambient", loop, true), {}, {}});
        if (f == 30 || f == 90) {
            objectOff->gameObject()->SetActive(f == 90);
            animatorOff->gameObject()->GetComponent<Animator>()->SetEnabled(f == 90);
        }
        Engine::get().Frame(1.0f / 30);
        shown.push_back(every->sprite);
        steadyShown.push_back(steady->sprite);
        // Its clock keeps the scene's time while its object is off: it never leaves the steady one.
        EXPECT_EQ(objectOff->sprite, steady->sprite) << "frame " << f;
        offShown.push_back(animatorOff->sprite);
        for (Later& l : later) l.shown.push_back(l.every->sprite), l.idleShown.push_back(l.idle->sprite);
    }
    expectBeside(shown, steadyShown, "steady");
    for (const Later& l : later) expectBeside(l.shown, l.idleShown, "made in frame " + std::to_string(l.frame));
    // A switched-off animator stands still and, back on, plays its loop on at its pace: a picture
    // every 20 frames, the first no later than that.
    for (int f = 30; f < 90; ++f) EXPECT_EQ(offShown[f], offShown[29]) << "frame " << f;
    int lastChange = 89, changes = 0;
    for (int f = 90; f < 310; ++f) {
        if (offShown[f] == offShown[f - 1]) continue;
        if (changes == 0) {
            EXPECT_LE(f - lastChange, 21) << "back on, its first change in frame " << f;
        } else {
            EXPECT_NEAR(f - lastChange, 20, 1) << "frame " << f;
        }
        lastChange = f;
        ++changes;
    }
    EXPECT_GE(changes, 9);
}

TEST_F(EngineAnimation, AnAmbientAnimatorWithConditionsFollowsItsParametersAndOneGoneIsForgotten) {
    GameObject* o = CreateObject("flag");
    auto* r = o->AddComponent<SpriteRenderer>();
    auto* a = o->AddComponent<Animator>();
    a->AddState({"on", {"on"}, 1, true, Animator::Condition().flag("on")});
    a->AddState({"off", {"off"}, 1, true, {}});
    a->ambient = true;
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(r->sprite, "off");
    a->SetBool("on", true);
    Engine::get().Frame(1.0f / 30);
    EXPECT_EQ(r->sprite, "on");

    SpriteRenderer* water = animated("water", {"ripple", {"a", "b"}, 1.5f, true, {}}, true);
    Engine::get().Frame(1.0f / 30);
    Destroy(water->gameObject());
    for (int f = 0; f < 60; ++f) Engine::get().Frame(1.0f / 30);  // its frame falls due after it is gone
    EXPECT_EQ(r->sprite, "on");
}

// A tank's look: the level held within the drawn ones, and flags on top. Each row sets parameters
// on a fresh animator and names the state that plays.
TEST_F(EngineAnimation, ConditionsCompareParametersAsTheTanksUseThem) {
    auto atLevel = [](int level) { return Animator::Condition().heldIntegerIs("tankLevel", level, 1, 3); };
    struct Row {
        const char* what;
        bool moving, special;
        int level;  // 0: never set
        const char* plays;
    };
    const Row rows[] = {
        {"nothing set", false, false, 0, "standing 1"},   {"level 2 moving", true, false, 2, "moving 2"},
        {"below the lowest", true, true, -4, "special moving 1"}, {"above the highest", false, true, 9, "special 3"},
        {"level 3 standing", false, false, 3, "standing 3"},
    };
    for (const Row& row : rows) {
        Engine::get().Reset();
        GameObject* o = CreateObject(row.what);
        auto* r = o->AddComponent<SpriteRenderer>();
        auto* a = o->AddComponent<Animator>();
        for (int level = 1; level <= 3; ++level) {
            std::string n = std::to_string(level);
            a->AddState({"special moving " + n, {"special moving " + n}, 1, true, atLevel(level).flag("isSpecial").flag("isMoving")});
            a->AddState({"special " + n, {"special " + n}, 1, true, atLevel(level).flag("isSpecial")});
            a->AddState({"moving " + n, {"moving " + n}, 1, true, atLevel(level).flag("isMoving")});
            a->AddState({"standing " + n, {"standing " + n}, 1, true, atLevel(level)});
        }
        a->SetBool("isMoving", row.moving);
        a->SetBool("isSpecial", row.special);
        if (row.level != 0) a->SetInteger("tankLevel", row.level);
        Engine::get().Frame(1.0f / 30);
        EXPECT_EQ(r->sprite, row.plays) << row.what;
    }
}

// The state picked stands until a parameter changes its value or a state is added: a parameter
// set again to what it holds must not restart the play, a change or a new state must be seen.
TEST_F(EngineAnimation, TheStatePickedFollowsChangesOnlyAndANewState) {
    GameObject* o = CreateObject("tank");
    auto* r = o->AddComponent<SpriteRenderer>();
    auto* a = o->AddComponent<Animator>();
    a->AddState({"moving", {"a", "b"}, 10, true, Animator::Condition().flag("isMoving")});
    a->AddState({"still", {"s"}, 1, true, {}});
    a->SetBool("isMoving", true);
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(r->sprite, "a");
    a->SetBool("isMoving", true);  // the same value: the tracks run on
    Engine::get().Frame(1.0f / 10);
    EXPECT_EQ(r->sprite, "b");
    a->SetBool("isMoving", false);
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(r->sprite, "s");
    a->SetInteger("hit", 0);  // a new parameter at its zero reads as before
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(r->sprite, "s");

    GameObject* later = CreateObject("later");
    auto* lr = later->AddComponent<SpriteRenderer>();
    auto* la = later->AddComponent<Animator>();
    la->AddState({"hit", {"h"}, 1, true, Animator::Condition().integerIn("hit", 1, 1)});
    lr->sprite = "none";
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(lr->sprite, "none");  // no state holds
    la->AddState({"otherwise", {"o"}, 1, true, {}});  // no parameter changes, yet it now plays
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(lr->sprite, "o");
    la->SetInteger("hit", 1);
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(lr->sprite, "h");
}

// Animators given one state share its list of frames rather than each copying it.
TEST_F(EngineAnimation, AnimatorsGivenOneStateShareItsFrames) {
    const Animator::State blast{"blast", {"x1", "x2", "x3"}, 20, false, {}};
    auto* a = CreateObject("one")->AddComponent<Animator>();
    auto* b = CreateObject("two")->AddComponent<Animator>();
    a->AddState(blast);
    b->AddState(blast);
    EXPECT_EQ(&a->states()[0].frames[0], &b->states()[0].frames[0]);
    EXPECT_EQ(b->states()[0].frames[2], "x3");
}

// Animators given one kept set of states share it; one that then adds a state of its own changes
// neither the set nor the others, and each plays what it has.
TEST_F(EngineAnimation, AnimatorsSharingKeptStatesKeepThemApartOnceOneAddsAState) {
    const Animator::States kept(std::vector<Animator::State>{{"hit", {"h"}, 1, true, Animator::Condition().integerIn("hit", 1, 1)}});
    GameObject* one = CreateObject("one");
    auto* r1 = one->AddComponent<SpriteRenderer>();
    auto* a = one->AddComponent<Animator>();
    GameObject* two = CreateObject("two");
    auto* r2 = two->AddComponent<SpriteRenderer>();
    auto* b = two->AddComponent<Animator>();
    a->UseStates(kept);
    b->UseStates(kept);
    EXPECT_EQ(&a->states(), &b->states());

    a->AddState({"otherwise", {"o"}, 1, true, {}});
    ASSERT_EQ(a->states().size(), 2u);
    EXPECT_EQ(b->states().size(), 1u);
    EXPECT_EQ(kept.size(), 1u);
    r1->sprite = r2->sprite = "none";
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(r1->sprite, "o");
    EXPECT_EQ(r2->sprite, "none");  // no state of its own holds
    b->SetInteger("hit", 1);
    Engine::get().Frame(1.0f / 20);
    EXPECT_EQ(r2->sprite, "h");
}

// Between changes an animator reads only its time: each state it turns to plays at its own rate
// from its first frame, the frame counted as the state's own frames count it.
TEST_F(EngineAnimation, EachStatePlaysAtItsOwnRateFromItsStartWhateverPlayedBefore) {
    GameObject* o = CreateObject("tank");
    auto* r = o->AddComponent<SpriteRenderer>();
    auto* a = o->AddComponent<Animator>();
    const Animator::State fast{"fast", {"x", "y", "z"}, 10, true, Animator::Condition().flag("fast")};
    const Animator::State once{"once", {"o1", "o2"}, 7, false, Animator::Condition().flag("once")};
    const Animator::State slow{"slow", {"a", "b"}, 2, true, {}};
    for (const auto& s : {fast, once, slow}) a->AddState(s);
    const float dt = 1.0f / 20;
    const Animator::State* playing = nullptr;
    float elapsed = 0;
    for (int f = 0; f < 120; ++f) {
        // Slow, fast, slow, a play that ends, slow again.
        a->SetBool("fast", f >= 20 && f < 45);
        a->SetBool("once", f >= 70 && f < 100);
        const Animator::State* want = f >= 20 && f < 45 ? &fast : f >= 70 && f < 100 ? &once : &slow;
        if (want != playing) playing = want, elapsed = 0;
        else elapsed += dt;
        Engine::get().Frame(dt);
        EXPECT_EQ(r->sprite, playing->frames[static_cast<std::size_t>(playing->frameAt(elapsed))]) << "frame " << f;
    }
}
