/*
 * Runs a script's operations by name, at once or from engine timers. CallOperation and both
 * invokes end in callFound, so a timed name is looked up when its timer fires, not when it is set,
 * and a name unknown by then does nothing.
 */
#include "platform/script.h"

#include "platform/engine_access.h"

bool Script::CallOperation(const std::string& name) {
    const Operation* found = nullptr;
    return callFound(name, found);
}

// Looks the name up only while `found` is empty: a name exposed later is found when first called.
bool Script::callFound(const std::string& name, const Operation*& found) {
    if (!found) {
        auto it = operations_.find(name);
        if (it == operations_.end()) return false;
        found = &it->second;
    }
    Operation running = *found;  // the operation may replace its entry
    (*running)();
    return true;
}

void Script::Invoke(const std::string& operation, float delay) {
    EngineAccess::addTimer(this, delay, 0, false, true,
                           [this, operation, found = static_cast<const Operation*>(nullptr)]() mutable {
                               callFound(operation, found);
                           });
}

void Script::InvokeRepeating(const std::string& operation, float firstDelay, float period) {
    // The closure owns its `found`, which lasts from one firing to the next: the map is searched
    // until the name first turns up, and later firings reuse the entry, seeing any operation that
    // has replaced it.
    EngineAccess::addTimer(this, firstDelay, period, true, true,
                           [this, operation, found = static_cast<const Operation*>(nullptr)]() mutable {
                               callFound(operation, found);
                           });
}

void Script::CancelInvoke() { EngineAccess::cancelInvokes(this); }

void Script::StartRoutine(float seconds, std::function<void()> then) {
    EngineAccess::addTimer(this, seconds, 0, false, false, std::move(then));
}
