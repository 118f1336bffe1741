/*
 * Runs a script's exposed operations by name and turns invokes and routines into engine timers
 * tied to the script, with a flag telling named invokes (true) from routines (false).
 */
#include "platform/script.h"

#include "platform/engine_access.h"

bool Script::CallOperation(const std::string& name) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    auto fn = it->second;  // the operation may replace the table
    fn();
    return true;
}

void Script::Invoke(const std::string& operation, float delay) {
    // The name is looked up when the timer fires, so it may be exposed after this call; a name
    // still unknown then does nothing.
    EngineAccess::addTimer(this, delay, 0, false, true, [this, operation] { CallOperation(operation); });
}

void Script::InvokeRepeating(const std::string& operation, float firstDelay, float period) {
    EngineAccess::addTimer(this, firstDelay, period, true, true, [this, operation] { CallOperation(operation); });
}

void Script::CancelInvoke() { EngineAccess::cancelInvokes(this); }

void Script::StartRoutine(float seconds, std::function<void()> then) {
    EngineAccess::addTimer(this, seconds, 0, false, false, std::move(then));
}
