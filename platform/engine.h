// The engine: owns the objects of the current scene and those that survive loads, runs one frame
// phase by phase, and loads scenes by name after the frame in which they were asked for.
//
// One frame (docs/engine.md tells it in full):
//  0. Start of objects that have not started (a scene loaded after the last frame above all);
//  1. input and UI events; the time scale is read after them;
//  2. fixed steps, as many as the frame's game time holds: starts of new objects, FixedUpdate, the
//     physics step, then the trigger-enter calls of contacts that began in it;
//  3. Start of objects made since;  4. Update, then animators;
//  5. timed routines and named invokes whose game time has come;
//  6. objects destroyed in the frame are removed;
//  7. drawing, through onDraw, after the starts of objects made in phases 4 and 5;
//  8. a scene load asked for during the frame replaces the scene.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene.h"

class EngineAccess;

class PhysicsWorld;
class UISystem;
class AmbientClock;
class Animator;

class Engine {
public:
    static Engine& get() {
        static Engine engine;
        return engine;
    }

    using SceneBuilder = std::function<void(const std::string& sceneName)>;
    // A scene is built by the builder of its exact name, else by the builder of the longest
    // registered prefix ("Map " builds every battle scene).
    void RegisterScene(const std::string& name, SceneBuilder builder);
    void RegisterScenePrefix(const std::string& prefix, SceneBuilder builder);
    // Asks for a load after the current frame.
    void LoadScene(const std::string& name) { pendingScene_ = name; hasPendingScene_ = true; }
    // Replaces the scene at once (start-up and tests).
    void LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    // Counts the scenes loaded so far: a scene loaded again (the same name) is a new one.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    // Ends every object, the persistent ones too, and resets time (tests start from here).
    void Reset();

    // Runs one frame of `realSeconds`, phases 0 to 8.
    void Frame(float realSeconds);
    // Hooks of the front end and the scripted input: phase 1, phase 7 (the front end draws here, so
    // that a scene is never drawn before its starts nor after a load has replaced it) and a step
    // after phase 8.
    std::function<void()> onInput;
    std::function<void()> onDraw;
    std::function<void()> onFrameEnd;

    PhysicsWorld& physics() { return *physics_; }
    UISystem& ui() { return *ui_; }

    // Time
    float deltaTime = 0, unscaledDeltaTime = 0;
    double gameTime = 0;
    float timeScale = 1;
    int targetFrameRate = 30;
    static constexpr float kFixedDeltaTime = 1.0f / 60.0f;
    long frameCount = 0;
    double realTime = 0;  // unscaled seconds since the run began

    // Runs the creation calls (Awake) of an object made outside a scene build and of its children.
    void Awaken(GameObject* root);
    // Live objects in creation order, and whether the object of an id still lives.
    std::vector<GameObject*> objects() const;
    // The same walk without the copy: `fn` sees each object live when it is reached, in creation
    // order; objects made during the walk are not reached.
    template <class Fn>
    void forEachObject(Fn&& fn) const {
        const std::size_t n = owned_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (owned_[i] && !owned_[i]->isDestroyed()) fn(owned_[i].get());
    }
    // The first live object, in creation order, for which `fn` holds; null when none does.
    template <class Fn>
    GameObject* firstObject(Fn&& fn) const {
        for (auto& o : owned_)
            if (o && !o->isDestroyed() && fn(o.get())) return o.get();
        return nullptr;
    }
    bool alive(std::uint64_t id) const {
        if (id < liveFrom_) return false;
        const std::uint64_t at = id - liveFrom_;
        return (at >> 6) < liveBits_.size() && ((liveBits_[at >> 6] >> (at & 63)) & 1);
    }
    // The components of active objects that are of class number `wanted` (or derive from it), in
    // the order of a walk over the objects in creation order and each object's components in turn;
    // `is` tells whether a component is one (and teaches Component::as the answer). `visit` returns
    // false to end the walk. It must not make or attach anything.
    void forEachActiveComponentOf(int wanted, bool (*is)(Component&), bool (*visit)(Component&, void*), void* context);

    Engine();
    ~Engine();

private:
    friend class EngineAccess;  // the object model's hooks, below

    GameObject* createObject(const std::string& name, GameObject* parent);
    void noteComponent(Component* c);  // a component was attached to an object
    void destroyLater(GameObject* obj);
    void destroyNow(GameObject* obj);
    void markPersistent(GameObject* obj);
    void addTimer(Script* owner, float delay, float period, bool repeating, bool isInvoke, std::function<void()> fn);
    void cancelInvokes(Script* owner);

    struct Timer {
        float period;
        bool repeating;
        bool isInvoke;
        std::uint64_t invokeEpoch;  // the owner's count of CancelInvoke calls when it was made
        Script* owner;
        std::uint64_t ownerObject;
        std::function<void()> fn;
    };
    // A timer's place in time: the phase sorts these small keys, the timers stay in their slots.
    struct TimerKey {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
    };
    // Ended when its object was released or, for an invoke, when its script cancelled its invokes
    // after the timer was made: both are read when the timer comes up, so ending costs no scan.
    bool timerEnded(const Timer& t) const;
    void freeTimerSlot(std::uint32_t slot);

    void runStarts();
    void runFixedStep();
    void runUpdates();
    void runTimers();
    void removeDestroyed();
    void release(GameObject* obj);
    void endSceneObjects(bool includePersistent);
    void collectTree(GameObject* obj, std::vector<GameObject*>& out);
    void awakenOne(GameObject* o);                // Awake of its scripts, once
    void markPendingDestroy(GameObject* obj);     // it and its children

    // Every object in creation order. A removed object leaves an empty place, so that removing
    // one costs nothing per object alive; the places are closed up once there are enough of them.
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::size_t emptyPlaces_ = 0;
    // Scripts with a frame call, scripts with a fixed call, and animators, each in the order they
    // were attached; entries of released objects are removed at the end of the frame.
    std::vector<Script*> updaters_;
    std::vector<Script*> fixedUpdaters_;
    std::vector<Script*> unstarted_;
    std::vector<Animator*> animators_;
    // The clocks that ambient animators idle by since their first advance, and the earliest time
    // a frame of theirs is due.
    std::vector<std::unique_ptr<AmbientClock>> ambientClocks_;
    double nextAmbientDue_ = 0;
    bool ambientGone_ = false;  // an idle animator's object was released since the clocks were closed up
    void idle(Animator* a);     // puts an ambient animator, just advanced, on its clock
    void runAmbientClocks();
    void closeUpAmbientClocks();  // closes up their gone animators' places and drops the empty ones
    // The lists above that hold entries of objects released since the frame's end last closed
    // them up, as bits: only those are swept then. A component added to a released object marks
    // them all.
    enum : unsigned { kUpdaters = 1, kFixedUpdaters = 2, kUnstarted = 4, kAnimators = 8, kClasses = 16, kAllLists = 31 };
    unsigned listsGone_ = 0;
    static unsigned listsHolding(Component& c);  // the lists that may hold an entry of `c`
    // Components by the number of the class they were made as, each list in the order of objects
    // made and then of components attached. A released object's entries leave at once, or, when a
    // whole scene ends, at its end from the lists marked in `classesGone_`.
    std::vector<std::vector<Component*>> byClass_;
    std::vector<char> classesGone_;
    bool endingScene_ = false;
    void forgetByClass(Component* c);
    std::vector<const std::vector<Component*>*> matchingClasses_;  // the walk's scratch
    std::uint64_t attachments_ = 0;
    static bool attachedBefore(const Component* a, const Component* b);
    // Whether the object of an id lives: a bit an id, from the id `liveFrom_` (a multiple of 64)
    // on. Ids only grow, so the words before the oldest live object are dropped once all their
    // ids have been handed out.
    std::vector<std::uint64_t> liveBits_;
    std::uint64_t liveFrom_ = 0;
    void setAlive(std::uint64_t id, bool on);
    std::vector<GameObject*> graveyard_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> destroyBatch_;  // the removal's room for the destroy calls it handles
    // Timers not yet due, in no order. Timers made since the last timer phase wait in
    // `arrivingTimers_` and join them when the next phase begins, so that a phase runs only timers
    // that existed when it began (a repeating timer rejoins there too, and so runs at most once a
    // frame). `dueTimers_` holds the phase's due timers in the order they run.
    std::vector<TimerKey> timers_;
    std::vector<TimerKey> arrivingTimers_;
    std::vector<TimerKey> dueTimers_;
    std::vector<Timer> timerSlots_;
    std::vector<std::uint32_t> freeTimerSlots_;
    std::uint64_t timerClears_ = 0;  // counts Reset's clearing of the timers, which a running timer outlives
    std::vector<Script*> waitingStarts_;  // kept between passes so that a pass allocates nothing
    std::uint64_t timerSeq_ = 0;
    std::uint64_t lastId_ = 0;
    double fixedAccumulator_ = 0;
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::vector<std::pair<std::string, SceneBuilder>> prefixes_;
    std::string sceneName_;
    std::uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    bool building_ = false;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UISystem> ui_;
};

namespace SceneManager {
inline void LoadScene(const std::string& name) { Engine::get().LoadScene(name); }
}  // namespace SceneManager
