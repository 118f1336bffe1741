#include "platform/engine.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"

// ---------------------------------------------------------------- components and transforms

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->transform().touch();
    onEnabledChanged();
}

void Transform::setParent(Transform* parent, bool worldStays) {
    if (parent == parent_) return;
    Vec3 wp = position();
    Mat3 wr = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    changed();
    if (worldStays) {
        setPosition(wp);
        setRotation(wr);
    }
}

// A UI object under a UI parent stands at the parent's anchor point plus its local position in the
// parent's scale; a UI object with no UI parent is placed in screen pixels directly.
Vec3 Transform::position() const {
    const UIRect* ui = owner_->uiRect();
    if (ui && parent_ && parent_->owner_->uiRect()) {
        const UIRect* pr = parent_->owner_->uiRect();
        Vec2 base = pr->anchorPoint(ui->anchor);
        Vec2 s = pr->worldScale();
        return {base.x + localPos_.x * s.x, base.y + localPos_.y * s.y, localPos_.z};
    }
    if (!parent_ || ui) return localPos_;
    return parent_->transformPoint(localPos_);
}

void Transform::setPosition(Vec3 p) {
    const UIRect* ui = owner_->uiRect();
    if (ui && parent_ && parent_->owner_->uiRect()) {
        const UIRect* pr = parent_->owner_->uiRect();
        Vec2 base = pr->anchorPoint(ui->anchor);
        Vec2 s = pr->worldScale();
        localPos_ = {s.x != 0 ? (p.x - base.x) / s.x : 0, s.y != 0 ? (p.y - base.y) / s.y : 0, p.z};
        changed();
        return;
    }
    changed();
    if (!parent_ || ui) { localPos_ = p; return; }
    Vec3 pp = parent_->position();
    localPos_ = parent_->worldLinear().inverse() * (p - pp);
}

std::uint64_t Transform::chainVersion() const {
    std::uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v += t->version_;
    return v;
}

Mat3 Transform::rotation() const {
    if (!parent_) return localRot_;
    return parent_->rotation() * localRot_;
}

void Transform::setRotation(const Mat3& worldRot) {
    if (!parent_) { setLocalRotation(worldRot); return; }
    setLocalRotation(parent_->rotation().transposed() * worldRot);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

Mat3 Transform::worldLinear() const {
    Mat3 local = localRot_ * Mat3::scale(localScale_);
    if (!parent_) return local;
    return parent_->worldLinear() * local;
}

Vec3 Transform::transformPoint(Vec3 local) const { return position() + worldLinear() * local; }

// ---------------------------------------------------------------- objects

GameObject::GameObject(std::string n) : name(std::move(n)), id_(Engine::get().nextObjectId()), transform_(this) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    if (destroyed_) return false;
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject()->active_) return false;
    }
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    transform_.touch();
    // Children change with their parent; the physics layer reads their chains.
    std::vector<Transform*> stack(transform_.children().begin(), transform_.children().end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->touch();
        stack.insert(stack.end(), t->children().begin(), t->children().end());
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    if (auto* r = dynamic_cast<UIRect*>(c.get())) uiRect_ = r;
    if (dynamic_cast<BoxCollider2D*>(c.get()) || dynamic_cast<Rigidbody2D*>(c.get())) Engine::get().physics().noteObject(this);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    Engine::get().noteComponent(raw);
    // A script added to an object that already exists at run time is created at once.
    if (awoken_ && !Engine::get().buildingScene())
        if (auto* s = dynamic_cast<Script*>(raw)) s->Awake();
}

void GameObject::SendMessage(const std::string& operation) {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(components_[i].get())) s->callOperation(operation);
}

GameObject* ObjectRef::get() const {
    if (!obj_ || !Engine::get().alive(id_) || obj_->isDestroyed()) return nullptr;
    return obj_;
}

TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<Template>(Template{std::move(name), std::move(build)});
}

// ---------------------------------------------------------------- scripts

bool Script::callOperation(const std::string& name) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    auto fn = it->second;  // the operation may replace the table
    fn();
    return true;
}

void Script::Invoke(const std::string& operation, float delay) {
    Engine::get().addTimer(this, delay, 0, false, true, [this, operation] { callOperation(operation); });
}

void Script::InvokeRepeating(const std::string& operation, float firstDelay, float period) {
    Engine::get().addTimer(this, firstDelay, period, true, true, [this, operation] { callOperation(operation); });
}

void Script::CancelInvoke() { Engine::get().cancelInvokes(this); }

void Script::StartRoutine(float seconds, std::function<void()> then) {
    Engine::get().addTimer(this, seconds, 0, false, false, std::move(then));
}

// ---------------------------------------------------------------- free functions

GameObject* CreateObject(const std::string& name, GameObject* parent) { return Engine::get().createObject(name, parent); }

GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, const Mat3& rotation, GameObject* parent) {
    Engine& e = Engine::get();
    GameObject* obj = e.createObject(tmpl ? tmpl->name : std::string("(no template)"), nullptr);
    if (tmpl && tmpl->build) tmpl->build(*obj);
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    if (parent) obj->transform().setParent(&parent->transform(), true);
    if (!e.buildingScene()) e.awaken(obj);
    return obj;
}

void Destroy(GameObject* obj) { if (obj) Engine::get().destroyLater(obj); }
void DestroyImmediate(GameObject* obj) { if (obj) Engine::get().destroyNow(obj); }
void DontDestroyOnLoad(GameObject* obj) { if (obj) Engine::get().markPersistent(obj); }

GameObject* FindByName(const std::string& name) {
    for (GameObject* o : Engine::get().objects())
        if (o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> allObjects() { return Engine::get().objects(); }

// ---------------------------------------------------------------- engine

Engine& Engine::get() {
    static Engine engine;
    return engine;
}

Engine::Engine() : physics_(std::make_unique<PhysicsWorld>()), ui_(std::make_unique<UISystem>()) {}
Engine::~Engine() {
    // Release objects before the physics world they hold bodies in.
    owned_.clear();
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }
void Engine::registerScenePrefix(const std::string& prefix, SceneBuilder builder) {
    prefixes_.emplace_back(prefix, std::move(builder));
}
bool Engine::hasScene(const std::string& name) const {
    if (scenes_.count(name)) return true;
    for (auto& [p, b] : prefixes_)
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    owned_.push_back(std::make_unique<GameObject>(name));
    GameObject* obj = owned_.back().get();
    liveIds_.insert(obj->id());
    if (parent) obj->transform().setParent(&parent->transform(), false);
    return obj;
}

void Engine::collectTree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (Transform* ch : obj->transform().children()) collectTree(ch->gameObject(), out);
}

void Engine::noteComponent(Component* c) {
    if (auto* s = dynamic_cast<Script*>(c)) {
        scripts_.push_back(s);
        unstarted_.push_back(s);
    } else if (auto* a = dynamic_cast<Animator*>(c)) {
        animators_.push_back(a);
    }
}

void Engine::awaken(GameObject* root) {
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (GameObject* o : tree) {
        if (o->awoken_) continue;
        o->awoken_ = true;
        if (!o->activeInHierarchy()) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (o->destroyed_) break;
            if (auto* s = dynamic_cast<Script*>(o->components_[i].get())) s->Awake();
        }
    }
}

void Engine::destroyLater(GameObject* obj) {
    if (obj->destroyed_ || obj->pendingDestroy_) return;
    std::vector<GameObject*> tree;
    collectTree(obj, tree);
    for (GameObject* o : tree) o->pendingDestroy_ = true;
    pendingDestroy_.push_back(obj);
}

void Engine::destroyNow(GameObject* obj) {
    if (obj->destroyed_) return;
    std::vector<GameObject*> tree;
    collectTree(obj, tree);
    if (obj->transform().parent()) obj->transform().setParent(nullptr, false);
    for (GameObject* o : tree) release(o);
}

// Ends one object: its OnDestroy, its body, its routines and invokes. The memory is kept until
// the end of the frame so that calls in progress may still read it.
void Engine::release(GameObject* o) {
    if (o->destroyed_) return;
    for (auto& c : o->components_)
        if (auto* s = dynamic_cast<Script*>(c.get())) s->OnDestroy();
    o->destroyed_ = true;
    listsDirty_ = true;
    liveIds_.erase(o->id());
    physics_->objectGone(o);
    for (auto& t : timers_)
        if (t.ownerObject == o->id()) t.cancelled = true;
    graveyard_.push_back(o);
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
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

void Engine::addTimer(Script* owner, float delay, float period, bool repeating, bool isInvoke, std::function<void()> fn) {
    GameObject* obj = owner->gameObject();
    if (!obj || obj->destroyed_) return;
    timers_.push_back(Timer{++timerSeq_, gameTime + std::max(0.0f, delay), period, repeating, isInvoke, false, owner,
                            obj->id(), std::move(fn)});
}

void Engine::cancelInvokes(Script* owner) {
    for (auto& t : timers_)
        if (t.owner == owner && t.isInvoke) t.cancelled = true;
}

void Engine::runStarts() {
    // Scripts made by a Start are started in the same pass.
    std::vector<Script*> waiting;
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Script* sc = unstarted_[i];
        GameObject* o = sc->gameObject();
        if (o->destroyed_) continue;
        if (sc->started_) continue;
        if (!o->awoken_ || !o->activeInHierarchy() || !sc->enabled()) { waiting.push_back(sc); continue; }
        sc->started_ = true;
        sc->Start();
    }
    unstarted_ = std::move(waiting);
}

void Engine::runFixedStep() {
    runStarts();
    float saved = deltaTime;
    deltaTime = kFixedDeltaTime;
    std::size_t n = scripts_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* sc = scripts_[i];
        if (!sc) continue;
        GameObject* o = sc->gameObject();
        if (o->destroyed_ || !sc->started_ || !sc->enabled() || !o->activeInHierarchy()) continue;
        sc->FixedUpdate();
    }
    physics_->step(kFixedDeltaTime);
    physics_->dispatchTriggers();
    deltaTime = saved;
}

void Engine::runUpdates() {
    std::size_t n = scripts_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* sc = scripts_[i];
        if (!sc) continue;
        GameObject* o = sc->gameObject();
        if (o->destroyed_ || !sc->started_ || !sc->enabled() || !o->activeInHierarchy()) continue;
        sc->Update();
    }
    // Animators run after the scripts, as they read the parameters the scripts set this frame.
    n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        GameObject* o = a->gameObject();
        if (o->destroyed_ || !a->enabled() || !o->activeInHierarchy()) continue;
        a->advance(deltaTime);
    }
}

void Engine::runTimers() {
    std::uint64_t snapshot = timerSeq_;
    for (;;) {
        // The earliest due timer that existed when this phase began.
        Timer* next = nullptr;
        for (auto& t : timers_) {
            if (t.cancelled || t.seq > snapshot || t.due > gameTime + 1e-9) continue;
            if (!next || t.due < next->due || (t.due == next->due && t.seq < next->seq)) next = &t;
        }
        if (!next) break;
        std::function<void()> fn = next->fn;
        if (next->repeating) {
            next->due += next->period > 0 ? next->period : 0;
            next->seq = ++timerSeq_;  // runs at most once a frame
        } else {
            next->cancelled = true;
        }
        fn();  // may add timers: `next` is not used after this
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
                  timers_.end());
}

void Engine::removeDestroyed() {
    // Destroy calls made by OnDestroy are handled in the same pass.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (GameObject* o : batch)
            if (!o->destroyed_) destroyNow(o);
    }
    if (listsDirty_) {
        listsDirty_ = false;
        auto gone = [](auto* c) { return c->gameObject()->isDestroyed(); };
        scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(), gone), scripts_.end());
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), gone), unstarted_.end());
        animators_.erase(std::remove_if(animators_.begin(), animators_.end(), gone), animators_.end());
    }
    if (graveyard_.empty()) return;
    std::unordered_set<GameObject*> dead(graveyard_.begin(), graveyard_.end());
    graveyard_.clear();
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [&](const std::unique_ptr<GameObject>& o) { return dead.count(o.get()) != 0; }),
                 owned_.end());
}

void Engine::endSceneObjects(bool includePersistent) {
    for (auto& o : owned_) {
        if (o->destroyed_ || (o->persistent_ && !includePersistent)) continue;
        if (o->transform().parent() && !o->transform().parent()->gameObject()->destroyed_) {
            GameObject* p = o->transform().parent()->gameObject();
            if (p->persistent_ && !includePersistent) o->transform().setParent(nullptr, false);
        }
    }
    for (std::size_t i = 0; i < owned_.size(); ++i) {
        GameObject* o = owned_[i].get();
        if (o->destroyed_ || (o->persistent_ && !includePersistent)) continue;
        release(o);
    }
    for (auto& o : owned_)
        if (o->destroyed_) o->transform().children_.clear(), o->transform().parent_ = nullptr;
    pendingDestroy_.clear();
    removeDestroyed();
    ui_->clear();
}

void Engine::loadSceneNow(const std::string& name) {
    endSceneObjects(false);
    fixedAccumulator_ = 0;
    sceneName_ = name;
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
        if (!owned_[i]->destroyed_ && !owned_[i]->transform().parent()) awaken(owned_[i].get());
}

void Engine::reset() {
    endSceneObjects(true);
    timers_.clear();
    physics_->clear();
    deltaTime = unscaledDeltaTime = 0;
    gameTime = 0;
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

void Engine::frame(float realSeconds) {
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
        loadSceneNow(pendingScene_);
    }
    if (onFrameEnd) onFrameEnd();
}

// ---------------------------------------------------------------- time

namespace Time {
float deltaTime() { return Engine::get().deltaTime; }
float unscaledDeltaTime() { return Engine::get().unscaledDeltaTime; }
double time() { return Engine::get().gameTime; }
float timeScale() { return Engine::get().timeScale; }
void setTimeScale(float s) { Engine::get().timeScale = s < 0 ? 0 : s; }
int targetFrameRate() { return Engine::get().targetFrameRate; }
void setTargetFrameRate(int fps) { Engine::get().targetFrameRate = fps; }
float fixedDeltaTime() { return Engine::kFixedDeltaTime; }
long frameCount() { return Engine::get().frameCount; }
}  // namespace Time
