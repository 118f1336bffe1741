// The scene and object model: objects with a transform, components and scripts, templates,
// finding objects, destroying them, timed routines, named invokes and messages by name.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

class GameObject;
class Transform;
class UIRect;

// Base of everything that can be attached to an object.
class Component {
public:
    virtual ~Component() = default;
    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

protected:
    virtual void onEnabledChanged() {}

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
};

// Position, rotation and scale, local to the parent. Rotations are kept as matrices so that
// world rotations can be handed on (a shell takes the fire point's world rotation).
// Tells the physics layer that a transform it watches changed (defined there).
void watchedTransformChanged(Transform& t);

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parent; with worldStays the world placement is kept.
    void setParent(Transform* parent, bool worldStays = true);

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) { localPos_ = p; changed(); }
    Vec3 position() const;  // world
    void setPosition(Vec3 p);

    // Local rotation as angles in degrees about x, y and z, applied z first, then x, then y.
    void setLocalEulerAngles(Vec3 deg) { localRot_ = Mat3::fromEuler(deg.x, deg.y, deg.z); localEuler_ = deg; changed(); }
    Vec3 localEulerAngles() const { return localEuler_; }
    const Mat3& localRotation() const { return localRot_; }
    void setLocalRotation(const Mat3& r) { localRot_ = r; localEuler_ = {}; changed(); }
    Mat3 rotation() const;  // world rotation
    void setRotation(const Mat3& worldRot);

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; changed(); }
    Vec3 lossyScale() const;
    // World linear part: rotation times scale of every ancestor and of this object.
    Mat3 worldLinear() const;
    // Map a local point of this object into the world.
    Vec3 transformPoint(Vec3 local) const;
    // Grows with every change of this transform or of an ancestor (and of activity and parents), so
    // that the physics layer re-reads only what moved.
    std::uint64_t chainVersion() const;
    void touch() { changed(); }
    // Set by the physics layer on the transforms its still colliders hang on and on their
    // ancestors: a change of one is told to it, so that it never polls the walls.
    void watchForPhysics() { watched_ = true; }
    bool watchedForPhysics() const { return watched_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{};
    Mat3 localRot_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 1;
    bool watched_ = false;
    void changed() {
        ++version_;
        if (watched_) watchedTransformChanged(*this);
    }
};

class Script;

// An object of a scene. Objects are owned by the engine; scripts keep plain pointers to objects that
// live as long as they need them, and ObjectRef where an object may go first.
class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::uint64_t id() const { return id_; }
    std::string name;
    std::string tag;
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool isDestroyed() const { return destroyed_; }
    bool isPendingDestroy() const { return pendingDestroy_; }
    // Survives scene loads (with its children).
    bool persistent() const { return persistent_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject()->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    UIRect* uiRect() const { return uiRect_; }

    // Message by name: runs the operation of that name on every script of this object that has one.
    void SendMessage(const std::string& operation);

private:
    friend class Engine;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);

    std::uint64_t id_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    UIRect* uiRect_ = nullptr;
    bool active_ = true;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    bool awoken_ = false;
};

// A weak reference that reads as null once its object is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* o) : obj_(o), id_(o ? o->id() : 0) {}  // NOLINT: a reference is made from an object
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }

private:
    GameObject* obj_ = nullptr;
    std::uint64_t id_ = 0;
};

// An object description from which objects are created at run time.
struct Template {
    std::string name;
    std::function<void(GameObject&)> build;  // adds the components and children
};
using TemplateRef = std::shared_ptr<const Template>;
TemplateRef makeTemplate(std::string name, std::function<void(GameObject&)> build);

// Game code attached to an object. The engine calls Awake at creation, Start once before the first
// Update, Update each frame and FixedUpdate each fixed step while the script is switched on, and
// OnTriggerEnter2D when a trigger contact with another object begins.
class Script : public Component {
public:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter2D(GameObject* /*other*/) {}
    virtual void OnDestroy() {}

    // Operations reachable by name (messages by name and named invokes).
    bool hasOperation(const std::string& name) const { return operations_.count(name) != 0; }
    bool callOperation(const std::string& name);

    // Named invokes, counted in game time.
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float firstDelay, float period);
    void CancelInvoke();
    // A timed routine step: run `then` after `seconds` of game time, unless the object is gone first.
    void StartRoutine(float seconds, std::function<void()> then);

    bool started() const { return started_; }

protected:
    void expose(const std::string& name, std::function<void()> fn) { operations_[name] = std::move(fn); }

private:
    friend class Engine;
    std::map<std::string, std::function<void()>> operations_;
    bool started_ = false;
};

// Creating, finding and destroying objects of the current scene.
GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, const Mat3& rotation, GameObject* parent = nullptr);
inline GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, GameObject* parent = nullptr) {
    return Instantiate(tmpl, position, Mat3::identity(), parent);
}
void Destroy(GameObject* obj);           // at the end of the frame
void DestroyImmediate(GameObject* obj);  // now
void DontDestroyOnLoad(GameObject* obj);
GameObject* FindByName(const std::string& name);  // active objects only

std::vector<GameObject*> allObjects();  // live objects in creation order

template <class T>
T* FindObjectOfType() {
    for (GameObject* o : allObjects())
        if (o->activeInHierarchy())
            if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* o : allObjects())
        if (o->activeInHierarchy())
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
