// Game code attached to an object. The engine calls Awake at creation, Start once before the first
// Update, Update each frame and FixedUpdate each fixed step while the script is switched on, and
// OnTriggerEnter2D when a trigger contact with another object begins.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/component.h"

class GameObject;

class Script : public Component {
public:
    virtual void Awake() {}
    virtual void Start() {}
    // A class that has no Update (or FixedUpdate) of its own gets no such calls at all; an override
    // is found by its class when the script is added, so an override must not call these bases.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter2D(GameObject* /*other*/) {}
    virtual void OnDestroy() {}

    // Operations reachable by name (messages by name and named invokes).
    bool CallOperation(const std::string& name);

    // Named invokes, counted in game time.
    void Invoke(const std::string& operation, float delay);
    void InvokeRepeating(const std::string& operation, float firstDelay, float period);
    void CancelInvoke();
    // A timed routine step: run `then` after `seconds` of game time, unless the object is gone first.
    void StartRoutine(float seconds, std::function<void()> then);

    bool started() const { return started_; }

protected:
    void Expose(const std::string& name, std::function<void()> fn) {
        operations_[name] = std::make_shared<const std::function<void()>>(std::move(fn));
    }

private:
    friend class Engine;
    friend class GameObject;
    // Shared so that an operation that replaces its own entry (or the table) runs on to its end.
    using Operation = std::shared_ptr<const std::function<void()>>;
    // Entries are replaced, never removed: a named invoke finds its entry once and keeps it.
    std::map<std::string, Operation> operations_;
    bool callFound(const std::string& name, const Operation*& found);
    std::uint64_t invokeEpoch_ = 0;  // counts CancelInvoke calls: invokes made before one are ended
    bool started_ = false;
    bool hasUpdate_ = false;
    bool hasFixedUpdate_ = false;
};
