#include "platform/player_actions.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::pair<const void*, PlayerActions::Handler>> g_listeners;
}  // namespace

namespace PlayerActions {
void listen(const void* owner, Handler handler) {
    stopListening(owner);
    g_listeners.emplace_back(owner, std::move(handler));
}

void stopListening(const void* owner) {
    std::erase_if(g_listeners, [owner](const auto& l) { return l.first == owner; });
}

bool send(const Action& action) {
    // A handler may register or leave while it runs: ask a copy.
    auto listeners = g_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if (it->second(action)) return true;
    return false;
}
}  // namespace PlayerActions
