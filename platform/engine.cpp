#include "platform/engine.h"

#include <algorithm>
#include <limits>

#include "platform/ambient_clock.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui.h"

Engine::Engine() : physics_(std::make_unique<PhysicsWorld>()), ui_(std::make_unique<UISystem>()) {}
Engine::~Engine() {
    // Release objects before the physics world they hold bodies in.
    owned_.clear();
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }
void Engine::RegisterScenePrefix(const std::string& prefix, SceneBuilder builder) {
    prefixes_.emplace_back(prefix, std::move(builder));
}
void Engine::setAlive(std::uint64_t id, bool on) {
    if (id < liveFrom_) return;  // never the id of a live object
    const std::uint64_t at = id - liveFrom_;
    const auto word = static_cast<std::size_t>(at >> 6);
    const std::uint64_t bit = std::uint64_t{1} << (at & 63);
    if (on) {
        if (word >= liveBits_.size()) liveBits_.resize(word + 1, 0);
        liveBits_[word] |= bit;
        return;
    }
    if (word >= liveBits_.size()) return;
    liveBits_[word] &= ~bit;
    // Dropped in runs, so that the words are not moved for every object that ends.
    std::size_t dead = 0;
    while (dead < liveBits_.size() && liveBits_[dead] == 0 && liveFrom_ + 64 * (dead + 1) <= lastId_) ++dead;
    if (dead < 64 && dead < liveBits_.size()) return;
    liveBits_.erase(liveBits_.begin(), liveBits_.begin() + static_cast<std::ptrdiff_t>(dead));
    liveFrom_ += 64 * dead;
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    owned_.push_back(std::make_unique<GameObject>(name));
    GameObject* obj = owned_.back().get();
    obj->ownedAt_ = owned_.size() - 1;
    setAlive(obj->id(), true);
    if (parent) obj->transform().SetParent(&parent->transform(), false);
    return obj;
}

void Engine::collectTree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (Transform* ch : obj->transform().children()) collectTree(ch->gameObject(), out);
}

// Objects by creation (ids grow with it), then components by attachment.
bool Engine::attachedBefore(const Component* a, const Component* b) {
    std::uint64_t ia = a->gameObject()->id(), ib = b->gameObject()->id();
    return ia < ib || (ia == ib && a->attachedAt_ < b->attachedAt_);
}

void Engine::noteComponent(Component* c) {
    c->attachedAt_ = ++attachments_;
    auto n = static_cast<std::size_t>(c->class_);
    if (n >= byClass_.size()) byClass_.resize(n + 1), classesGone_.resize(n + 1, 0);
    auto& list = byClass_[n];
    // Almost always the newest: a component added to an older object goes to its object's place.
    if (list.empty() || attachedBefore(list.back(), c)) list.push_back(c);
    else list.insert(std::upper_bound(list.begin(), list.end(), c, attachedBefore), c);
    if (c->gameObject()->destroyed_) classesGone_[n] = 1, listsGone_ = kAllLists;  // added to an ended object
    if (auto* s = c->as<Script>()) {
        if (s->hasUpdate_) updaters_.push_back(s);
        if (s->hasFixedUpdate_) fixedUpdaters_.push_back(s);
        unstarted_.push_back(s);
    } else if (auto* a = c->as<Animator>()) {
        animators_.push_back(a);
    } else if (c->as<UIRect>()) {
        ui_->noteRect(c->gameObject());
    }
}

void Engine::Awaken(GameObject* root) {
    // Most objects made at run time (shells, blasts) have no children: no list of the tree.
    if (root->transform().children().empty()) {
        awakenOne(root);
        return;
    }
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (GameObject* o : tree) awakenOne(o);
}

void Engine::awakenOne(GameObject* o) {
    if (o->awoken_) return;
    o->awoken_ = true;
    if (!o->activeInHierarchy()) return;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        if (o->destroyed_) break;
        if (auto* s = o->components_[i]->as<Script>()) s->Awake();
    }
}

void Engine::destroyLater(GameObject* obj) {
    if (obj->destroyed_ || obj->pendingDestroy_) return;
    markPendingDestroy(obj);
    pendingDestroy_.push_back(obj);
}

void Engine::markPendingDestroy(GameObject* obj) {
    obj->pendingDestroy_ = true;
    for (Transform* ch : obj->transform().children()) markPendingDestroy(ch->gameObject());
}

void Engine::destroyNow(GameObject* obj) {
    if (obj->destroyed_) return;
    if (obj->transform().children().empty() && !obj->transform().parent()) {
        release(obj);  // a lone object: no list of the tree
        return;
    }
    std::vector<GameObject*> tree;
    collectTree(obj, tree);
    if (obj->transform().parent()) obj->transform().SetParent(nullptr, false);
    for (GameObject* o : tree) release(o);
}

// Ends one object: its OnDestroy, its body, its routines and invokes. The memory is kept until
// the end of the frame so that calls in progress may still read it.
void Engine::release(GameObject* o) {
    if (o->destroyed_) return;
    for (auto& c : o->components_) {
        if (auto* s = c->as<Script>()) s->OnDestroy();
        else if (auto* a = c->as<Animator>(); a && a->clock_) {
            a->clock_->remove(*a);  // its place is closed up at the frame's end
            ambientGone_ = true;
        }
    }
    o->destroyed_ = true;
    for (auto& c : o->components_) {
        forgetByClass(c.get());  // after OnDestroy, which still finds it
        listsGone_ |= listsHolding(*c);
    }
    setAlive(o->id(), false);
    physics_->objectGone(o);
    if (o->uiRect() && !endingScene_) ui_->rectGone(o);  // a scene's end takes them all at once
    graveyard_.push_back(o);  // its timers end as they come up: it is no longer alive
}

unsigned Engine::listsHolding(Component& c) {
    if (auto* s = c.as<Script>())
        return (s->hasUpdate_ ? kUpdaters : 0u) | (s->hasFixedUpdate_ ? kFixedUpdaters : 0u) | kUnstarted | kClasses;
    return c.as<Animator>() ? kAnimators | kClasses : kClasses;
}

void Engine::forgetByClass(Component* c) {
    auto n = static_cast<std::size_t>(c->class_);
    if (endingScene_) {
        classesGone_[n] = 1;  // the lists are closed up once the whole scene has ended
        return;
    }
    // One object at a time. Most that end were made lately (shells, blasts): the newest entries
    // are looked at first by their pointers alone; an older one is found by its place in the
    // order, which reads the objects of the entries it passes.
    auto& list = byClass_[n];
    constexpr std::size_t kNewest = 32;
    const std::size_t from = list.size() > kNewest ? list.size() - kNewest : 0;
    for (std::size_t i = list.size(); i > from; --i)
        if (list[i - 1] == c) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
            return;
        }
    auto at = std::lower_bound(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(from), c, attachedBefore);
    if (at != list.begin() + static_cast<std::ptrdiff_t>(from) && *at == c) list.erase(at);
}

void Engine::markPersistent(GameObject* obj) {
    GameObject* root = obj;
    while (root->transform().parent()) root = root->transform().parent()->gameObject();
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (GameObject* o : tree) o->persistent_ = true;
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve(owned_.size());
    for (auto& o : owned_)
        if (o && !o->destroyed_) out.push_back(o.get());
    return out;
}

void Engine::forEachActiveComponentOf(int wanted, bool (*is)(Component&), bool (*visit)(Component&, void*),
                                      void* context) {
    matchingClasses_.clear();
    for (std::size_t n = 1; n < byClass_.size(); ++n) {
        const auto& list = byClass_[n];
        if (list.empty()) continue;
        ComponentClass::Kinship kin = static_cast<int>(n) == wanted
                                          ? ComponentClass::Kinship::Is
                                          : ComponentClass::known(static_cast<int>(n), wanted);
        if (kin == ComponentClass::Kinship::Unknown) kin = is(*list.front()) ? ComponentClass::Kinship::Is : ComponentClass::Kinship::IsNot;
        if (kin == ComponentClass::Kinship::Is) matchingClasses_.push_back(&list);
    }
    auto visitActive = [&](Component* c) { return !c->gameObject()->activeInHierarchy() || visit(*c, context); };
    if (matchingClasses_.size() == 1) {
        for (Component* c : *matchingClasses_.front())
            if (!visitActive(c)) return;
        return;
    }
    // Several classes: their lists are merged by the order of the walk.
    std::vector<std::size_t> at(matchingClasses_.size(), 0);
    for (;;) {
        std::size_t best = matchingClasses_.size();
        for (std::size_t k = 0; k < matchingClasses_.size(); ++k)
            if (at[k] < matchingClasses_[k]->size() &&
                (best == matchingClasses_.size() ||
                 attachedBefore((*matchingClasses_[k])[at[k]], (*matchingClasses_[best])[at[best]])))
                best = k;
        if (best == matchingClasses_.size()) return;
        if (!visitActive((*matchingClasses_[best])[at[best]++])) return;
    }
}

void Engine::addTimer(Script* owner, float delay, float period, bool repeating, bool isInvoke, std::function<void()> fn) {
    GameObject* obj = owner->gameObject();
    if (!obj || obj->destroyed_) return;
    Timer timer{period, repeating, isInvoke, owner->invokeEpoch_, owner, obj->id(), std::move(fn)};
    std::uint32_t slot;
    if (freeTimerSlots_.empty()) {
        slot = static_cast<std::uint32_t>(timerSlots_.size());
        timerSlots_.push_back(std::move(timer));
    } else {
        slot = freeTimerSlots_.back();
        freeTimerSlots_.pop_back();
        timerSlots_[slot] = std::move(timer);
    }
    arrivingTimers_.push_back(TimerKey{gameTime + std::max(0.0f, delay), ++timerSeq_, slot});
}

void Engine::freeTimerSlot(std::uint32_t slot) {
    timerSlots_[slot].fn = nullptr;  // what it holds ends with it
    freeTimerSlots_.push_back(slot);
}

void Engine::cancelInvokes(Script* owner) { ++owner->invokeEpoch_; }

bool Engine::timerEnded(const Timer& t) const {
    // A live object's scripts live, so its owner may be read once the object is known alive.
    return !alive(t.ownerObject) || (t.isInvoke && t.invokeEpoch != t.owner->invokeEpoch_);
}

void Engine::runStarts() {
    if (unstarted_.empty()) return;
    // Scripts made by a Start are started in the same pass.
    std::vector<Script*> waiting = std::move(waitingStarts_);
    waiting.clear();
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Script* sc = unstarted_[i];
        GameObject* o = sc->gameObject();
        if (o->destroyed_) continue;
        if (sc->started_) continue;
        if (!o->awoken_ || !o->activeInHierarchy() || !sc->enabled()) { waiting.push_back(sc); continue; }
        sc->started_ = true;
        sc->Start();
    }
    waitingStarts_ = std::move(unstarted_);
    unstarted_ = std::move(waiting);
}

void Engine::runFixedStep() {
    runStarts();
    float saved = deltaTime;
    deltaTime = kFixedDeltaTime;
    std::size_t n = fixedUpdaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* sc = fixedUpdaters_[i];
        GameObject* o = sc->gameObject();
        if (o->destroyed_ || !sc->started_ || !sc->enabled() || !o->activeInHierarchy()) continue;
        sc->FixedUpdate();
    }
    physics_->step(kFixedDeltaTime);
    physics_->dispatchTriggers();
    deltaTime = saved;
}

void Engine::runUpdates() {
    std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* sc = updaters_[i];
        GameObject* o = sc->gameObject();
        if (o->destroyed_ || !sc->started_ || !sc->enabled() || !o->activeInHierarchy()) continue;
        sc->Update();
    }
    // Animators run after the scripts, as they read the parameters the scripts set this frame.
    n = animators_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        GameObject* o = a->gameObject();
        bool runs = !o->destroyed_ && a->enabled() && o->activeInHierarchy();
        if (runs) a->Advance(deltaTime);
        if (runs && a->canIdle()) {
            idle(a);
            continue;
        }
        animators_[kept++] = a;
    }
    animators_.erase(animators_.begin() + static_cast<std::ptrdiff_t>(kept), animators_.begin() + static_cast<std::ptrdiff_t>(n));
    runAmbientClocks();
}

void Engine::idle(Animator* a) {
    // Animators made together go idle together: the clock that fits is most likely the newest.
    AmbientClock* clock = nullptr;
    for (auto c = ambientClocks_.rbegin(); c != ambientClocks_.rend() && !clock; ++c)
        if ((*c)->keepsStepWith(*a, gameTime)) clock = c->get();
    if (clock) {
        clock->add(*a);
    } else {
        ambientClocks_.push_back(std::make_unique<AmbientClock>(*a, gameTime));
        nextAmbientDue_ = std::min(nextAmbientDue_, ambientClocks_.back()->due());
    }
}

void Engine::runAmbientClocks() {
    if (ambientClocks_.empty() || gameTime < nextAmbientDue_) return;
    std::vector<Animator*> strays;
    double next = std::numeric_limits<double>::infinity();
    for (auto& c : ambientClocks_) {
        if (c->due() <= gameTime) c->advance(gameTime, strays);
        next = std::min(next, c->due());
    }
    nextAmbientDue_ = next;
    if (strays.empty()) return;
    // Switched-off animators stood still while their clock went on: they go on by a clock of
    // their own time, and a clock they all left is dropped.
    for (Animator* a : strays) idle(a);
    closeUpAmbientClocks();
}

void Engine::closeUpAmbientClocks() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ambientClocks_.size(); ++i) {
        if (!ambientClocks_[i]->closeUp()) continue;
        if (kept != i) ambientClocks_[kept] = std::move(ambientClocks_[i]);
        ++kept;
    }
    ambientClocks_.resize(kept);
}

void Engine::runTimers() {
    // The phase runs the timers that existed when it began and are due, earliest first, the older
    // first among those due together. Game time stands still meanwhile, so that set is known at
    // the start; timers made or repeated during the phase arrive for the next one.
    timers_.insert(timers_.end(), arrivingTimers_.begin(), arrivingTimers_.end());
    arrivingTimers_.clear();
    dueTimers_.clear();
    std::size_t kept = 0;
    for (const TimerKey& k : timers_) {
        if (k.due <= gameTime + 1e-9) dueTimers_.push_back(k);
        else timers_[kept++] = k;
    }
    timers_.resize(kept);
    // Timers made together and repeating by the same period (the enemies' looks and checks) come
    // up together and rejoin in the order they ran: the due ones are most often in order already.
    auto earlier = [](const TimerKey& a, const TimerKey& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); };
    if (!std::is_sorted(dueTimers_.begin(), dueTimers_.end(), earlier)) std::sort(dueTimers_.begin(), dueTimers_.end(), earlier);
    const std::uint64_t clears = timerClears_;
    for (TimerKey key : dueTimers_) {
        Timer& t = timerSlots_[key.slot];
        if (timerEnded(t)) {  // ended by an earlier one of this phase, or before it
            freeTimerSlot(key.slot);
            continue;
        }
        // Moved out, not copied: the call may add timers (and so move the slots).
        std::function<void()> fn = std::move(t.fn);
        const bool repeating = t.repeating;
        if (repeating) {
            key.due += t.period > 0 ? t.period : 0;
            key.seq = ++timerSeq_;  // after the timers it had been made before, like a new one
        } else {
            freeTimerSlot(key.slot);
        }
        fn();  // may end its own timer: read when it comes up again
        if (timerClears_ != clears) return;
        if (!repeating) continue;
        timerSlots_[key.slot].fn = std::move(fn);
        arrivingTimers_.push_back(key);
    }
}

void Engine::removeDestroyed() {
    // Destroy calls made by OnDestroy are handled in the same pass.
    // The batch and the list swap their room, so that a frame's removal allocates nothing; the
    // batch is held here while it runs, so that a removal begun inside it keeps a batch of its own.
    std::vector<GameObject*> batch = std::move(destroyBatch_);
    while (!pendingDestroy_.empty()) {
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch)
            if (!o->destroyed_) destroyNow(o);
        batch.clear();
    }
    destroyBatch_ = std::move(batch);
    if (listsGone_ != 0) {
        const unsigned lists = listsGone_;
        listsGone_ = 0;
        auto gone = [](auto* c) { return c->gameObject()->isDestroyed(); };
        auto sweep = [&](auto& list) { list.erase(std::remove_if(list.begin(), list.end(), gone), list.end()); };
        if (lists & kUpdaters) sweep(updaters_);
        if (lists & kFixedUpdaters) sweep(fixedUpdaters_);
        if (lists & kUnstarted) sweep(unstarted_);
        if (lists & kAnimators) sweep(animators_);
        for (std::size_t n = 0; n < byClass_.size(); ++n) {
            if (!classesGone_[n]) continue;
            classesGone_[n] = 0;
            byClass_[n].erase(std::remove_if(byClass_[n].begin(), byClass_[n].end(), gone), byClass_[n].end());
        }
        // A map's water idles by the thousand and is seldom gone: its clocks are closed up only then.
        if (ambientGone_) closeUpAmbientClocks();
        ambientGone_ = false;
    }
    if (graveyard_.empty()) return;
    for (GameObject* o : graveyard_) {
        owned_[o->ownedAt_].reset();
        ++emptyPlaces_;
    }
    graveyard_.clear();
    if (emptyPlaces_ < 64 + owned_.size() / 8) return;
    owned_.erase(std::remove(owned_.begin(), owned_.end(), nullptr), owned_.end());
    for (std::size_t i = 0; i < owned_.size(); ++i) owned_[i]->ownedAt_ = i;
    emptyPlaces_ = 0;
}

void Engine::endSceneObjects(bool includePersistent) {
    for (auto& o : owned_) {
        if (!o || o->destroyed_ || (o->persistent_ && !includePersistent)) continue;
        if (o->transform().parent() && !o->transform().parent()->gameObject()->destroyed_) {
            GameObject* p = o->transform().parent()->gameObject();
            if (p->persistent_ && !includePersistent) o->transform().SetParent(nullptr, false);
        }
    }
    endingScene_ = true;
    for (std::size_t i = 0; i < owned_.size(); ++i) {
        GameObject* o = owned_[i].get();
        if (!o || o->destroyed_ || (o->persistent_ && !includePersistent)) continue;
        release(o);
    }
    endingScene_ = false;
    ui_->endedTogether();
    for (auto& o : owned_)
        if (o && o->destroyed_) o->transform().children_.clear(), o->transform().parent_ = nullptr;
    pendingDestroy_.clear();
    removeDestroyed();
    ui_->clear();
}

void Engine::LoadSceneNow(const std::string& name) {
    endSceneObjects(false);
    fixedAccumulator_ = 0;
    sceneName_ = name;
    ++sceneLoads_;
    SceneBuilder* builder = nullptr;
    auto it = scenes_.find(name);
    if (it != scenes_.end()) {
        builder = &it->second;
    } else {
        std::size_t best = 0;
        for (auto& [p, b] : prefixes_)
            if (name.rfind(p, 0) == 0 && p.size() >= best) { best = p.size(); builder = &b; }
    }
    if (!builder) {
        Debug::Log("Scene '" + name + "' couldn't be loaded because it has not been added to the build.");
        return;
    }
    std::size_t first = owned_.size();
    building_ = true;
    (*builder)(name);
    building_ = false;
    ui_->layout();
    // Scene objects are created only once the whole scene exists, in the order they were made.
    for (std::size_t i = first; i < owned_.size(); ++i)
        if (owned_[i] && !owned_[i]->destroyed_ && !owned_[i]->transform().parent()) Awaken(owned_[i].get());
}

void Engine::Reset() {
    endSceneObjects(true);
    timers_.clear();
    arrivingTimers_.clear();
    timerSlots_.clear();
    freeTimerSlots_.clear();
    ++timerClears_;
    physics_->clear();
    deltaTime = unscaledDeltaTime = 0;
    gameTime = 0;
    nextAmbientDue_ = 0;
    realTime = 0;
    timeScale = 1;
    targetFrameRate = 30;
    frameCount = 0;
    fixedAccumulator_ = 0;
    hasPendingScene_ = false;
    sceneName_.clear();
    onInput = nullptr;
    onDraw = nullptr;
    onFrameEnd = nullptr;
}

void Engine::Frame(float realSeconds) {
    ++frameCount;
    unscaledDeltaTime = realSeconds;
    realTime += realSeconds;

    // 0. No input reaches an object before its start: above all a scene loaded after the last frame.
    ui_->layout();
    runStarts();

    // 1. Input and UI events.
    if (onInput) onInput();
    ui_->dispatch();

    // The time scale is read after the input, so that a pause pressed in this frame already stops
    // its fixed steps, routines and invokes; it holds for the rest of the frame.
    deltaTime = realSeconds * timeScale;
    gameTime += deltaTime;

    // 2. Fixed steps.
    fixedAccumulator_ += deltaTime;
    while (fixedAccumulator_ >= kFixedDeltaTime - 1e-6) {
        fixedAccumulator_ -= kFixedDeltaTime;
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
        runFixedStep();
    }

    // 3. and 4. Starts of objects made since, then the frame calls.
    runStarts();
    runUpdates();
    // No fixed step runs while time stands still, yet steps that count frames go on: walls stop
    // them by a position correction that lets no time pass.
    if (timeScale == 0) physics_->settle();

    // 5. and 6. Routines and invokes; objects destroyed in the frame are removed.
    runTimers();
    removeDestroyed();

    // 7. Drawing: nothing is drawn before its start has run (objects made in phases 4 and 5).
    runStarts();
    removeDestroyed();
    if (onDraw) onDraw();

    // 8. A load asked for during the frame replaces the scene after its last picture; the new
    // scene starts in phase 0 of the next frame and is first drawn in that frame.
    if (hasPendingScene_) {
        hasPendingScene_ = false;
        LoadSceneNow(pendingScene_);
    }
    if (onFrameEnd) onFrameEnd();
    Debug::flush();
}
