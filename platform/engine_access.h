// The engine's hooks for the object model: objects, components and scripts reach the engine's
// bookkeeping through here. Only the engine's own .cpp files include this header.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine.h"

class EngineAccess {
public:
    static std::uint64_t nextObjectId() { return ++Engine::get().lastId_; }
    static bool buildingScene() { return Engine::get().building_; }
    static GameObject* createObject(const std::string& name, GameObject* parent) { return Engine::get().createObject(name, parent); }
    static void noteComponent(Component* c) { Engine::get().noteComponent(c); }
    static void destroyLater(GameObject* obj) { Engine::get().destroyLater(obj); }
    static void destroyNow(GameObject* obj) { Engine::get().destroyNow(obj); }
    static void markPersistent(GameObject* obj) { Engine::get().markPersistent(obj); }
    static void addTimer(Script* owner, float delay, float period, bool repeating, bool isInvoke, std::function<void()> fn) {
        Engine::get().addTimer(owner, delay, period, repeating, isInvoke, std::move(fn));
    }
    static void cancelInvokes(Script* owner) { Engine::get().cancelInvokes(owner); }
};
