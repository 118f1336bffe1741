/*
 * Carries out the SDK's calls locally: an initialisation is queued and ends on a later frame, and
 * app events go to the log and to a file beside the save. Init() makes a pump object, whose
 * Update() ends the queued requests, calls their callbacks and removes the pump once none are
 * left. Activations and events are ignored until an initialisation has succeeded. The state is in
 * globals without a lock, so the calls belong on one thread.
 */
#include "platform/social_sdk.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine.h"
#include "platform/file_path.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/utc_time.h"

namespace SocialSdk {
namespace {
bool g_initialized = false;
bool g_failInit = false;
int g_activations = 0;
bool g_writeFailed = false;
HideGameDelegate g_onHideGame;

struct PendingInit {
    InitDelegate callback;
    // Fixed when Init() is called; a later setFailInit() doesn't change requests already queued.
    bool succeeds = false;
    long askedInFrame = 0;
};
std::vector<PendingInit> g_pending;
ObjectRef g_pump;

// Brings the end of an initialisation to the game thread on a frame after the one that asked.
class SocialSdkPump : public Script {
public:
    void Update() override {
        long now = Time::frameCount();
        // Due requests leave the queue before any callback runs, since a callback may call Init()
        // and add to it. A request made in frame 100 ends in frame 101 at the earliest.
        std::vector<PendingInit> due;
        for (auto it = g_pending.begin(); it != g_pending.end();) {
            if (it->askedInFrame < now) { due.push_back(std::move(*it)); it = g_pending.erase(it); }
            else ++it;
        }
        for (auto& p : due) {
            // Set before the callback, which is called after a failure too and can ask
            // IsInitialized() how things stand.
            if (p.succeeds) g_initialized = true;
            if (p.callback) p.callback();
        }
        if (g_pending.empty()) Destroy(gameObject());
    }
};

std::string isoNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc = utcTime(secs);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}
}  // namespace

bool IsInitialized() { return g_initialized; }

void Init(InitDelegate onInitComplete, HideGameDelegate onHideGame) {
    g_onHideGame = std::move(onHideGame);
    g_pending.push_back(PendingInit{std::move(onInitComplete), !g_failInit, Time::frameCount()});
    // A pump that has finished may still be there with its destruction pending; a new request then
    // needs a new one.
    if (!g_pump || g_pump->isPendingDestroy()) {
        static const TemplateRef pumpTemplate =
            makeTemplate("SocialSdkEvents", [](GameObject& o) { o.AddComponent<SocialSdkPump>(); });
        GameObject* pump = Instantiate(pumpTemplate, {0, 0, 0});
        DontDestroyOnLoad(pump);
        g_pump = pump;
    }
}

void ActivateApp() {
    if (!g_initialized) return;
    ++g_activations;
    Debug::Log("Social SDK: app activated");
}

// A store at save/game.json gives save/events.jsonl; without a store path the result is empty and
// events are only logged.
std::string eventsFile() {
    std::string store = Store::path();
    if (store.empty()) return {};
    return utf8Path(filePath(store).parent_path() / "events.jsonl");
}

void LogAppEvent(const std::string& eventName) {
    if (!g_initialized) return;
    Debug::Log("Social SDK: app event " + eventName);
    std::string file = eventsFile();
    if (file.empty()) return;
    nlohmann::ordered_json line;
    line["time"] = isoNow();
    line["event"] = eventName;
    std::ofstream out(filePath(file), std::ios::app | std::ios::binary);
    // Invalid UTF-8 in a name would make dump() throw; `replace` writes the replacement character
    // instead.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        // Said once: an unwritable save folder should not fill the log.
        if (!g_writeFailed) Debug::Log("Social SDK: cannot append to " + file);
        g_writeFailed = true;
    }
}

void setFailInit(bool fail) { g_failInit = fail; }

void setGameShown(bool shown) {
    if (g_onHideGame) g_onHideGame(shown);
}

int activationCount() { return g_activations; }

// Requests still queued are dropped without their callbacks being called.
void reset() {
    g_initialized = false;
    g_failInit = false;
    g_activations = 0;
    g_writeFailed = false;
    g_onHideGame = nullptr;
    g_pending.clear();
    if (GameObject* pump = g_pump.get()) Destroy(pump);
    g_pump = ObjectRef();
}

}  // namespace SocialSdk
