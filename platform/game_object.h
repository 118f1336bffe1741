// An object of a scene: a name, a tag, a transform and components. Objects are owned by the
// engine; scripts keep plain pointers to objects that live as long as they need them, and
// ObjectRef where an object may go first.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/script.h"
#include "platform/transform.h"

class UIRect;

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
    // Asked for every script and animator each frame: its own switch is read in place, and most
    // objects asked have no parent.
    bool activeInHierarchy() const {
        if (destroyed_ || !active_) return false;
        for (const Transform* t = transform_.parent(); t; t = t->parent())
            if (!t->gameObject()->active_) return false;
        return true;
    }
    void SetActive(bool on);
    bool isDestroyed() const { return destroyed_; }
    bool isPendingDestroy() const { return pendingDestroy_; }
    // Survives scene loads (with its children).
    bool persistent() const { return persistent_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->class_ = ComponentClass::number<T>();
        if constexpr (std::is_base_of_v<Script, T>) {
            // The engine calls only the frame and fixed calls a script's class has of its own, so
            // that scripts with nothing to do each frame (the tiles') cost nothing per frame.
            raw->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Script::*)()>;
            raw->hasFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Script::*)()>;
        }
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template as<T>()) return t;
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
    std::size_t ownedAt_ = 0;  // its place in the engine's list of objects
};
