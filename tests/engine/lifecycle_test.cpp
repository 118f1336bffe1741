// The engine's calls and their order, destroying, timed routines, named invokes, messages by
// name, scene loads and transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/time.h"

namespace {
std::vector<std::string> g_calls;

class Recorder : public Script {
public:
    std::string id;
    explicit Recorder(std::string n = "r") : id(std::move(n)) {
        Expose("Ping", [this] { g_calls.push_back(id + ".Ping"); });
        Expose("Tick", [this] { g_calls.push_back(id + ".Tick@" + std::to_string(Time::frameCount())); });
    }
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(id + ".Fixed"); }
    void OnDestroy() override { g_calls.push_back(id + ".Destroy"); }
};

// Creates a child object from a template during its first Update.
class Spawner : public Script {
public:
    TemplateRef tmpl;
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        g_calls.push_back("spawn");
        Instantiate(tmpl, {0, 0, 0});
        g_calls.push_back("spawned");
    }
};

// Has a fixed call and no frame call; the quiet one has neither, only a start.
class FixedOnly : public Script {
public:
    void FixedUpdate() override { g_calls.push_back("fixedOnly.Fixed"); }
};
class Quiet : public Script {
public:
    void Start() override { g_calls.push_back("quiet.Start"); }
};
// Gets its calls from the class it derives from.
class Inheriting : public Recorder {
public:
    Inheriting() : Recorder("inh") {}
};

// For the class look-ups: an interface beside the line of component classes, and a family of
// classes each with a base of its own.
class Tagged {
public:
    virtual ~Tagged() = default;
};
class TaggedRecorder : public Recorder, public Tagged {};
template <int N>
class Level : public Script {};
template <int N>
class Numbered : public Level<N> {};

class EngineLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().Reset();
        g_calls.clear();
    }
    void TearDown() override { Engine::get().Reset(); }
    static void frame(float dt = 1.0f / 30) { Engine::get().Frame(dt); }
    // A new object with a recorder of its own name.
    static GameObject* recording(const std::string& name) {
        GameObject* o = CreateObject(name);
        o->AddComponent<Recorder>(name);
        return o;
    }
    static int count(const std::string& call) {
        int n = 0;
        for (auto& c : g_calls) n += c == call;
        return n;
    }
};
}  // namespace

TEST_F(EngineLifecycle, FrameAndFixedCallsReachTheScriptsThatHaveThemInTheOrderTheyWereAdded) {
    Engine::get().RegisterScene("S", [](const std::string&) {
        CreateObject("q")->AddComponent<Quiet>();
        CreateObject("a")->AddComponent<Recorder>("a");
        CreateObject("f")->AddComponent<FixedOnly>();
        CreateObject("i")->AddComponent<Inheriting>();
    });
    Engine::get().LoadSceneNow("S");
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"quiet.Start", "a.Start", "inh.Start", "a.Fixed", "fixedOnly.Fixed", "inh.Fixed",
                                                 "a.Fixed", "fixedOnly.Fixed", "inh.Fixed", "a.Update", "inh.Update"}));
    // A script added at run time joins the end of each list it belongs to.
    GameObject* late = CreateObject("late");
    late->AddComponent<FixedOnly>();
    late->AddComponent<Recorder>("late");
    Engine::get().Awaken(late);
    g_calls.clear();
    frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "a.Fixed", "fixedOnly.Fixed", "inh.Fixed", "fixedOnly.Fixed", "late.Fixed",
                                                 "a.Update", "inh.Update", "late.Update"}));
}

TEST_F(EngineLifecycle, SceneObjectsAreCreatedThenStartedBeforeTheirFirstFrame) {
    Engine::get().RegisterScene("S", [](const std::string&) {
        CreateObject("a")->AddComponent<Recorder>("a");
        CreateObject("b")->AddComponent<Recorder>("b");
    });
    Engine::get().LoadSceneNow("S");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake"}));
    frame();
    // Starts come before the first fixed step; two fixed steps of 1/60 s in a 1/30 s frame.
    std::vector<std::string> want{"a.Start", "b.Start", "a.Fixed", "b.Fixed", "a.Fixed", "b.Fixed", "a.Update", "b.Update"};
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Fixed", "b.Fixed", "a.Fixed",
                                                 "b.Fixed", "a.Update", "b.Update"}));
}

// Made in a frame call or in a routine, an object is created at once and started before the
// frame's drawing; its first frame call comes in the next frame.
TEST_F(EngineLifecycle, ObjectMadeDuringAFrameIsCreatedAtOnceAndStartedBeforeTheDrawing) {
    auto tmpl = makeTemplate("child", [](GameObject& o) { o.AddComponent<Recorder>("c"); });
    auto late = makeTemplate("late", [](GameObject& o) { o.AddComponent<Recorder>("l"); });
    GameObject* s = CreateObject("spawner");
    auto* spawner = s->AddComponent<Spawner>();
    spawner->tmpl = tmpl;
    Engine::get().Awaken(s);
    spawner->StartRoutine(0, [late] { Instantiate(late, {0, 0, 0}); });
    Engine::get().onDraw = [] { g_calls.push_back("draw"); };
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"spawn", "c.Awake", "spawned", "l.Awake", "c.Start", "l.Start", "draw"}));
    g_calls.clear();
    frame();
    EXPECT_EQ(count("c.Start") + count("l.Start"), 0);
    EXPECT_EQ(count("c.Update"), 1);
    EXPECT_EQ(count("l.Update"), 1);
}

// A scene loaded at the end of a frame: that frame's picture is the old scene's; the new scene's
// starts come before the next frame's input, and its first picture is that frame's.
TEST_F(EngineLifecycle, ALoadedSceneStartsBeforeItsFirstInputAndPicture) {
    Engine::get().RegisterScene("Old", [](const std::string&) { CreateObject("o")->AddComponent<Recorder>("o"); });
    Engine::get().RegisterScene("New", [](const std::string&) { CreateObject("n")->AddComponent<Recorder>("n"); });
    Engine::get().LoadSceneNow("Old");
    frame(1.0f / 60);
    Engine::get().onInput = [] { g_calls.push_back("input"); };
    Engine::get().onDraw = [] { g_calls.push_back("draw " + Engine::get().sceneName()); };
    g_calls.clear();
    Engine::get().LoadScene("New");
    frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"input", "o.Fixed", "o.Update", "draw Old", "o.Destroy", "n.Awake"}));
    g_calls.clear();
    frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Start", "input", "n.Fixed", "n.Update", "draw New"}));
}

// The time scale is read after the input: a pause pressed in a frame stops that frame's fixed steps,
// routines and invokes, and game time does not move; the frame calls run with a frame time of 0.
TEST_F(EngineLifecycle, APauseInTheInputStopsThatFramesStepsAndRoutines) {
    GameObject* o = CreateObject("o");
    auto* r = o->AddComponent<Recorder>("o");
    Engine::get().Awaken(o);
    frame(0.1f);
    r->StartRoutine(0.1f, [] { g_calls.push_back("routine"); });
    r->Invoke("Ping", 0.1f);
    std::vector<float> frameTimes;
    struct Probe : Script {
        std::vector<float>* seen = nullptr;
        void Update() override { seen->push_back(Time::deltaTime()); }
    };
    GameObject* p = CreateObject("probe");
    p->AddComponent<Probe>()->seen = &frameTimes;
    Engine::get().Awaken(p);
    Engine::get().onInput = [] { Time::setTimeScale(0); };
    double before = Time::time();
    g_calls.clear();
    frame(0.1f);
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o.Update"}));
    ASSERT_EQ(frameTimes.size(), 1u);
    EXPECT_EQ(frameTimes[0], 0.0f);
    Engine::get().onInput = [] { Time::setTimeScale(1); };
    g_calls.clear();
    frame(0.1f);
    EXPECT_EQ(count("o.Fixed"), 6);
    EXPECT_EQ(count("routine"), 1) << "the resumed frame runs what fell due";
    EXPECT_EQ(count("o.Ping"), 1);
}

TEST_F(EngineLifecycle, SwitchedOffScriptGetsNoCallsButItsRoutinesRun) {
    GameObject* o = CreateObject("o");
    auto* r = o->AddComponent<Recorder>("o");
    Engine::get().Awaken(o);
    frame();
    r->SetEnabled(false);
    r->StartRoutine(0.05f, [] { g_calls.push_back("routine"); });
    r->Invoke("Ping", 0.05f);
    g_calls.clear();
    frame();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"routine", "o.Ping"}));
}

TEST_F(EngineLifecycle, DestroyWaitsForTheFrameEndDestroyImmediateDoesNot) {
    GameObject* a = recording("a");
    GameObject* b = recording("b");
    GameObject* child = CreateObject("child", a);
    Engine::get().Awaken(a);
    Engine::get().Awaken(b);
    frame();
    ObjectRef ra(a), rb(b), rc(child);
    Destroy(a);
    EXPECT_TRUE(ra);  // still there until the frame ends
    EXPECT_EQ(FindByName("a"), a);
    DestroyImmediate(b);
    EXPECT_FALSE(rb);
    EXPECT_EQ(FindByName("b"), nullptr);
    g_calls.clear();
    frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);  // children go with their parent
    EXPECT_EQ(count("a.Update"), 1);
    EXPECT_EQ(count("b.Update"), 0);
    EXPECT_EQ(count("a.Destroy"), 1);
}

// A destroy asked for by an OnDestroy is done in the same removal, in removals of frames in a row.
TEST_F(EngineLifecycle, DestroysAskedForByOnDestroyAreDoneInTheSameRemoval) {
    class Chained : public Script {
    public:
        std::string id;
        GameObject* next = nullptr;
        void OnDestroy() override {
            g_calls.push_back(id + ".Destroy@" + std::to_string(Time::frameCount()));
            if (next) Destroy(next);
        }
    };
    for (int round = 1; round <= 3; ++round) {
        std::vector<Chained*> links;
        std::vector<std::string> want;
        for (int i = 0; i < 4; ++i) {
            std::string id = "r" + std::to_string(round) + "." + std::to_string(i);
            auto* c = CreateObject(id)->AddComponent<Chained>();
            c->id = id;
            if (!links.empty()) links.back()->next = c->gameObject();
            links.push_back(c);
            want.push_back(id + ".Destroy@" + std::to_string(Time::frameCount() + 1));
        }
        g_calls.clear();
        Destroy(links.front()->gameObject());
        frame();
        EXPECT_EQ(g_calls, want) << "round " << round;
        EXPECT_TRUE(allObjects().empty()) << "round " << round;
    }
}

// Objects gone a few at a time over many frames (the list closes up its empty places now and
// then): the ones left stay in creation order, and objects made later come after them.
TEST_F(EngineLifecycle, ObjectsGoneOverManyFramesLeaveTheRestInCreationOrder) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 300; ++i) made.push_back(recording("o" + std::to_string(i)));
    for (GameObject* o : made) Engine::get().Awaken(o);
    frame();
    std::vector<std::string> want;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) Destroy(made[static_cast<std::size_t>(i)]);
        else want.push_back("o" + std::to_string(i));
        if (i % 10 == 9) frame();
    }
    frame();
    GameObject* late = recording("late");
    Engine::get().Awaken(late);
    want.push_back("late");
    std::vector<std::string> names;
    for (GameObject* o : allObjects()) names.push_back(o->name);
    EXPECT_EQ(names, want);
    std::vector<std::string> walked;
    Engine::get().forEachObject([&](GameObject* o) { walked.push_back(o->name); });
    EXPECT_EQ(walked, want);
    EXPECT_EQ(FindByName("o3"), nullptr);
    EXPECT_EQ(FindByName("o4"), made[4]);
    g_calls.clear();
    frame();
    EXPECT_EQ(count("o4.Update"), 1);
    EXPECT_EQ(count("o3.Update"), 0);
}

TEST_F(EngineLifecycle, RoutinesAndInvokesCountGameTimeAndStandStillAtTimeScaleZero) {
    GameObject* o = CreateObject("o");
    auto* r = o->AddComponent<Recorder>("o");
    Engine::get().Awaken(o);
    r->InvokeRepeating("Tick", 0.1f, 0.2f);
    r->StartRoutine(0.5f, [] { g_calls.push_back("routine@" + std::to_string(Time::frameCount())); });
    for (int i = 0; i < 9; ++i) frame(0.1f);  // 0.1 … 0.9 s
    EXPECT_EQ(count("o.Tick@1"), 1);
    EXPECT_EQ(count("o.Tick@3"), 1);
    EXPECT_EQ(count("o.Tick@5"), 1);
    EXPECT_EQ(count("routine@5"), 1);
    Time::setTimeScale(0);
    g_calls.clear();
    for (int i = 0; i < 50; ++i) frame(0.1f);
    EXPECT_EQ(count("o.Update"), 50);
    for (auto& c : g_calls) EXPECT_EQ(c.find("Tick"), std::string::npos) << c;
    Time::setTimeScale(1);
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(count("o.Tick@61"), 1);  // the invoke due at 1.1 s of game time
    r->CancelInvoke();
    g_calls.clear();
    for (int i = 0; i < 10; ++i) frame(0.1f);
    for (auto& c : g_calls) EXPECT_EQ(c.find("Tick"), std::string::npos) << c;
}

TEST_F(EngineLifecycle, RoutinesAndInvokesEndWithTheirObjectAndWithTheScene) {
    Engine::get().RegisterScene("S", [](const std::string&) {
        auto* r = CreateObject("kept")->AddComponent<Recorder>("kept");
        (void)r;
    });
    Engine::get().RegisterScene("T", [](const std::string&) {});
    Engine::get().LoadSceneNow("S");
    auto* scenic = FindByName("kept")->GetComponent<Recorder>();
    scenic->InvokeRepeating("Ping", 0.1f, 0.1f);
    GameObject* gone = CreateObject("gone");
    auto* g = gone->AddComponent<Recorder>("gone");
    Engine::get().Awaken(gone);
    g->StartRoutine(0.2f, [] { g_calls.push_back("never"); });
    GameObject* survivor = CreateObject("survivor");
    auto* s = survivor->AddComponent<Recorder>("survivor");
    Engine::get().Awaken(survivor);
    DontDestroyOnLoad(survivor);
    s->InvokeRepeating("Ping", 0.1f, 0.1f);
    frame(0.1f);
    DestroyImmediate(gone);
    Engine::get().LoadScene("T");
    frame(0.1f);  // the load happens after this frame
    EXPECT_EQ(FindByName("kept"), nullptr);
    EXPECT_EQ(FindByName("survivor"), survivor);
    g_calls.clear();
    for (int i = 0; i < 5; ++i) frame(0.1f);
    EXPECT_EQ(count("never"), 0);
    EXPECT_EQ(count("kept.Ping"), 0);
    EXPECT_EQ(count("survivor.Ping"), 5);
}

TEST_F(EngineLifecycle, TimersMadeOrEndedByTimersKeepTheirOrderAndRunAtMostOnceAFrame) {
    GameObject* o = CreateObject("o");
    auto* r = o->AddComponent<Recorder>("o");
    GameObject* self = CreateObject("self");
    auto* s = self->AddComponent<Recorder>("self");
    GameObject* doomed = CreateObject("doomed");
    auto* d = doomed->AddComponent<Recorder>("doomed");
    for (GameObject* each : {o, self, doomed}) Engine::get().Awaken(each);
    auto note = [](const std::string& what) { g_calls.push_back(what + "@" + std::to_string(Time::frameCount())); };
    // Due together, they run in the order they were made; one made while the phase runs waits
    // for the next frame even though it is already due.
    r->StartRoutine(0.1f, [&] {
        note("first");
        r->StartRoutine(0, [&] { note("madeByFirst"); });
    });
    r->StartRoutine(0.1f, [&] { note("second"); });
    // With no period a repeating invoke is due again at once, yet runs once a frame.
    r->InvokeRepeating("Ping", 0.1f, 0);
    // Its invokes cancelled by a routine, then invoked anew: only the new invoke runs on.
    s->InvokeRepeating("Tick", 0.1f, 0);
    s->StartRoutine(0.1f, [&] {
        s->CancelInvoke();
        s->Invoke("Ping", 0);
    });
    // An object destroyed by a timer takes its timers due in the same phase with it.
    r->StartRoutine(0.1f, [&] { DestroyImmediate(doomed); });
    d->StartRoutine(0.1f, [&] { note("never"); });
    d->InvokeRepeating("Ping", 0.1f, 0.1f);
    g_calls.clear();
    for (int i = 0; i < 3; ++i) frame(0.1f);
    std::vector<std::string> timed;
    for (auto& c : g_calls)
        if (c.find("Ping") != std::string::npos || c.find('@') != std::string::npos || c.find("Destroy") != std::string::npos)
            timed.push_back(c);
    EXPECT_EQ(timed, (std::vector<std::string>{"first@1", "second@1", "o.Ping", "self.Tick@1", "doomed.Destroy",
                                               "madeByFirst@2", "o.Ping", "self.Ping", "o.Ping"}));
}

TEST_F(EngineLifecycle, ANamedInvokeRunsTheOperationTheNameHasWhenItsTimeComes) {
    class Renamed : public Script {
    public:
        void Awake() override {
            // Replaces its own entry while it runs: the running one goes on to its end, reading
            // what it holds.
            Expose("Step", [this, said = std::string("old, and long enough to be held apart")] {
                Expose("Step", [] { g_calls.push_back("new"); });
                g_calls.push_back(said.substr(0, 3));
            });
        }
        void Late() {
            Expose("Later", [] { g_calls.push_back("later"); });
        }
    };
    GameObject* o = CreateObject("o");
    auto* r = o->AddComponent<Renamed>();
    Engine::get().Awaken(o);
    r->InvokeRepeating("Step", 0.1f, 0.1f);
    r->InvokeRepeating("Later", 0.1f, 0.1f);  // not exposed yet: found once it is
    frame(0.1f);
    r->Late();
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"old", "new", "later", "new", "later"}));
}

// An operation that ends everything, its own script too, runs on to its end, reading what it holds.
TEST_F(EngineLifecycle, AnOperationThatEndsItsOwnScriptRunsOnToItsEnd) {
    class Ending : public Script {
    public:
        void Awake() override {
            Expose("End", [said = std::string("the end, long enough to be held apart")] {
                Engine::get().Reset();
                g_calls.push_back(said);
            });
        }
    };
    GameObject* o = CreateObject("o");
    auto* e = o->AddComponent<Ending>();
    Engine::get().Awaken(o);
    e->Invoke("End", 0.1f);
    frame(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"the end, long enough to be held apart"}));
    EXPECT_TRUE(allObjects().empty());
}

TEST_F(EngineLifecycle, MessageByNameRunsTheOperationOnEveryScriptThatHasIt) {
    class Other : public Script {};
    GameObject* o = CreateObject("o");
    o->AddComponent<Recorder>("x");
    o->AddComponent<Other>();
    o->AddComponent<Recorder>("y");
    o->SendMessage("Ping");
    o->SendMessage("NoSuchOperation");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Ping", "y.Ping"}));
}

TEST_F(EngineLifecycle, FindsByTypeByNameAndAllOfAType) {
    GameObject* a = CreateObject("first");
    a->AddComponent<Recorder>("a");
    GameObject* b = CreateObject("second");
    b->AddComponent<Recorder>("b");
    b->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>()->gameObject(), a);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);  // inactive objects are not found
    EXPECT_EQ(FindByName("second"), nullptr);
    b->SetActive(true);
    ASSERT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(FindObjectsOfType<Recorder>()[1]->gameObject(), b);
}

// A look-up by a base class finds the derived one, first in creation order; one by an interface
// finds a component that has it; the answers hold while more classes come to be asked about.
TEST_F(EngineLifecycle, LookupsByClassFindDerivedClassesAndInterfacesAsClassesAreAdded) {
    GameObject* plain = CreateObject("plain");
    plain->AddComponent<Quiet>();
    GameObject* derived = CreateObject("derived");
    auto* inh = derived->AddComponent<Inheriting>();
    GameObject* tagged = CreateObject("tagged");
    auto* tr = tagged->AddComponent<TaggedRecorder>();
    EXPECT_EQ(FindObjectOfType<Recorder>(), inh);
    EXPECT_EQ(FindObjectOfType<Script>(), plain->GetComponent<Quiet>());
    EXPECT_EQ(FindObjectOfType<Tagged>(), static_cast<Tagged*>(tr));
    EXPECT_EQ(FindObjectOfType<FixedOnly>(), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{inh, tr}));
    derived->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), tr);
    EXPECT_EQ(plain->GetComponent<Recorder>(), nullptr);

    // Many classes, each asked about beside every other, before and after the ones added later.
    std::vector<GameObject*> objects;
    auto addAndAsk = [&]<int... N>(std::integer_sequence<int, N...>) {
        (objects.push_back(CreateObject("n" + std::to_string(N))), ...);
        (objects[N]->AddComponent<Numbered<N>>(), ...);
        for (GameObject* o : objects) {
            const int own = std::stoi(o->name.substr(1));
            int wrong = 0;
            ((wrong += (o->GetComponent<Level<N>>() != nullptr) != (own == N)), ...);
            EXPECT_EQ(wrong, 0) << o->name;
        }
    };
    addAndAsk(std::make_integer_sequence<int, 30>{});
    objects.clear();
    addAndAsk(std::make_integer_sequence<int, 120>{});
    EXPECT_EQ(FindObjectOfType<Recorder>(), tr);
    EXPECT_EQ(FindObjectOfType<Tagged>(), static_cast<Tagged*>(tr));
}

// The four headings: angles about x, y and z, applied z first, then x, then y.
TEST_F(EngineLifecycle, HeadingOrientationsMirrorAndTurnTheDrawingAndChildrenFollow) {
    struct Case { Vec3 euler; Vec2 front; Vec2 right; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1}, {1, 0}},        // UP as drawn
        {{180, 0, 0}, {0, -1}, {1, 0}},     // DOWN: up mirrored top to bottom
        {{180, 0, 90}, {-1, 0}, {0, -1}},   // LEFT: right mirrored left to right
        {{0, 0, -90}, {1, 0}, {0, -1}},     // RIGHT: a quarter turn clockwise
    };
    for (const Case& c : cases) {
        GameObject* tank = CreateObject("tank");
        tank->transform().setPosition({2, 3, 0});
        GameObject* gun = CreateObject("gun", tank);
        gun->transform().setLocalPosition({0, 0.3f, 0});
        tank->transform().setLocalEulerAngles(c.euler);
        Mat3 m = tank->transform().worldLinear();
        Vec3 front = m * Vec3{0, 1, 0}, right = m * Vec3{1, 0, 0};
        EXPECT_NEAR(front.x, c.front.x, 1e-6);
        EXPECT_NEAR(front.y, c.front.y, 1e-6);
        EXPECT_NEAR(right.x, c.right.x, 1e-6);
        EXPECT_NEAR(right.y, c.right.y, 1e-6);
        Vec3 p = gun->transform().position();
        EXPECT_NEAR(p.x, 2 + 0.3f * c.front.x, 1e-5);
        EXPECT_NEAR(p.y, 3 + 0.3f * c.front.y, 1e-5);
        DestroyImmediate(tank);
    }
}

// A child's world placement follows every change up its chain once it has been read.
TEST_F(EngineLifecycle, AChildsWorldPlacementFollowsItsAncestorsAfterItHasBeenRead) {
    GameObject* base = CreateObject("base");
    GameObject* tank = CreateObject("tank", base);
    GameObject* gun = CreateObject("gun", tank);
    GameObject* other = CreateObject("other");
    other->transform().setPosition({10, 0, 0});
    gun->transform().setLocalPosition({0, 1, 0});
    auto at = [&](const char* step, Vec2 want) {
        Vec3 p = gun->transform().position();
        EXPECT_NEAR(p.x, want.x, 1e-5) << step;
        EXPECT_NEAR(p.y, want.y, 1e-5) << step;
        Vec3 q = gun->transform().TransformPoint({0, 1, 0});  // one more step ahead of the gun
        Vec3 ahead = gun->transform().worldLinear() * Vec3{0, 1, 0};
        EXPECT_NEAR(q.x, want.x + ahead.x, 1e-5) << step;
        EXPECT_NEAR(q.y, want.y + ahead.y, 1e-5) << step;
    };
    at("as made", {0, 1});
    base->transform().setPosition({2, 3, 0});
    at("the grandparent moved", {2, 4});
    tank->transform().setLocalEulerAngles({0, 0, -90});
    at("the parent turned", {3, 3});
    base->transform().setLocalScale({2, 2, 1});
    at("the grandparent grew", {4, 3});
    EXPECT_NEAR(gun->transform().worldLinear().m[0][1], 2, 1e-5);
    tank->transform().SetParent(&other->transform(), false);
    at("a new parent", {11, 0});
    other->SetActive(false);
    other->SetActive(true);
    at("switched off and on", {11, 0});
}

// A chain that only moved keeps its linear part; a turn, a scale or a new parent anywhere up the
// chain is met at the next read, however many moves came between.
TEST_F(EngineLifecycle, AChildsKeptLinearPartFollowsEveryTurnScaleAndParentUpItsChain) {
    GameObject* base = CreateObject("base");
    GameObject* other = CreateObject("other");
    GameObject* tank = CreateObject("tank", base);
    GameObject* gun = CreateObject("gun", tank);
    other->transform().setLocalEulerAngles({0, 0, 90});
    gun->transform().setLocalPosition({0, 1, 0});
    // Worked out from the local values alone, as if nothing were kept.
    auto linearOf = [](const Transform& t) {
        Mat3 m;
        for (const Transform* at = &t; at; at = at->parent()) {
            Vec3 e = at->localEulerAngles();
            m = Mat3::fromEuler(e.x, e.y, e.z) * Mat3::scale(at->localScale()) * m;
        }
        return m;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the gun turned", [&] { gun->transform().setLocalEulerAngles({0, 0, 90}); }},
        {"the base grew", [&] { base->transform().setLocalScale({2, 2, 1}); }},
        {"the tank turned", [&] { tank->transform().setLocalEulerAngles({180, 0, 0}); }},
        // Each parent changed before what turned last below it.
        {"the tank's new parent", [&] { tank->transform().SetParent(&other->transform(), false); }},
        {"the gun grew", [&] { gun->transform().setLocalScale({3, 1, 1}); }},
        {"the base took the tank back", [&] { tank->transform().SetParent(&base->transform(), false); }},
    };
    float x = 0;
    for (const Step& step : steps) {
        // Moves alone, each read, so that the linear part is kept over them.
        for (int i = 0; i < 2; ++i) {
            tank->transform().setLocalPosition({x += 1, 0, 0});
            (void)gun->transform().position();
        }
        step.change();
        Mat3 want = linearOf(gun->transform());
        EXPECT_TRUE(gun->transform().worldLinear() == want) << step.what;
        Vec3 p = gun->transform().position(), q = tank->transform().TransformPoint({0, 1, 0});
        EXPECT_NEAR(p.x, q.x, 1e-5) << step.what;
        EXPECT_NEAR(p.y, q.y, 1e-5) << step.what;
    }
}

// Finding all of a class walks the objects in creation order, whatever the order in which their
// components were added, and forgets an object as soon as it is destroyed.
TEST_F(EngineLifecycle, AllOfAClassComeInCreationOrderAndLeaveWithTheirObject) {
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b");
    auto* ib = b->AddComponent<Inheriting>();
    auto* ra = a->AddComponent<Recorder>("a");  // added later to the older object
    auto* ta = a->AddComponent<TaggedRecorder>();
    auto* ia = a->AddComponent<Inheriting>();
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{ra, ta, ia, ib}));
    EXPECT_EQ(FindObjectOfType<Recorder>(), ra);
    EXPECT_EQ(FindObjectsOfType<Inheriting>(), (std::vector<Inheriting*>{ia, ib}));
    Destroy(a);  // at the frame's end: found until then
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 4u);
    frame();
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{ib}));
    GameObject* c = CreateObject("c");
    auto* rc = c->AddComponent<Recorder>("c");
    DestroyImmediate(b);
    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{rc}));
    EXPECT_EQ(FindObjectOfType<Recorder>(), rc);
}

// Among many of a class, an object made long ago and one made lately both leave the class's list
// at once, in and out of a frame's end, and the others keep their order.
TEST_F(EngineLifecycle, OldAndNewObjectsLeaveALongClassListAndTheRestKeepTheirOrder) {
    std::vector<GameObject*> objects;
    std::vector<Recorder*> recorders, want;
    for (int i = 0; i < 80; ++i) {
        objects.push_back(CreateObject("r" + std::to_string(i)));
        recorders.push_back(objects.back()->AddComponent<Recorder>("r"));
    }
    want = recorders;
    auto leaves = [&](std::size_t i) { want.erase(std::find(want.begin(), want.end(), recorders[i])); };
    for (std::size_t gone : {2, 77, 40, 0, 79}) {
        DestroyImmediate(objects[gone]);
        leaves(gone);
        EXPECT_EQ(FindObjectsOfType<Recorder>(), want) << "after r" << gone;
    }
    for (std::size_t gone : {5, 70}) {
        Destroy(objects[gone]);
        leaves(gone);
    }
    frame();
    EXPECT_EQ(FindObjectsOfType<Recorder>(), want);
}

// Whether an object lives is kept by id across many objects made and ended, the oldest ended
// first, in runs and one by one, with a long-lived object made first.
TEST_F(EngineLifecycle, AnObjectLivesFromItsMakingToItsEndWhateverEndsAroundIt) {
    GameObject* keeper = CreateObject("keeper");
    const std::uint64_t keeperId = keeper->id();
    std::vector<std::uint64_t> ended;
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 5000; ++i) made.push_back(CreateObject("o"));
        for (std::size_t i = 0; i < made.size(); ++i)
            if (round != 1 || i % 7 != 0) ended.push_back(made[i]->id()), DestroyImmediate(made[i]);
        for (std::size_t i = 0; i < made.size(); i += 7)
            EXPECT_EQ(Engine::get().alive(made[i]->id()), round == 1) << round << " " << i;
        if (round == 0) DestroyImmediate(keeper);
    }
    for (std::uint64_t id : ended) ASSERT_FALSE(Engine::get().alive(id)) << id;
    EXPECT_FALSE(Engine::get().alive(keeperId));
    GameObject* late = CreateObject("late");
    EXPECT_TRUE(Engine::get().alive(late->id()));
    EXPECT_FALSE(Engine::get().alive(late->id() + 1));
}
