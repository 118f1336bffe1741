// Our own stand-in for the social/analytics SDK: initialise, is-initialised, report app activation,
// log an app event by name. App events are appended as JSON lines {"time": ISO-8601, "event": name}
// to events.jsonl in the save folder (none when the store is in memory only) and logged.
#pragma once
#include <functional>
#include <string>

namespace SocialSdk {
using InitDelegate = std::function<void()>;
using HideGameDelegate = std::function<void(bool isGameShown)>;

bool IsInitialized();
// Starts initialising. `onInitComplete` comes on a later frame, on the game thread, whether or not
// the initialisation worked; `onHideGame` whenever the SDK's own screens hide or show the game.
void Init(InitDelegate onInitComplete, HideGameDelegate onHideGame);
void ActivateApp();
// Logs an app event with no value to sum and no parameters; dropped while not initialised.
void LogAppEvent(const std::string& eventName);

// ---- behaviour of the stand-in (tests and local play)
// Initialisations started from now on fail (the SDK stays uninitialised).
void setFailInit(bool fail);
// The SDK's own screen went over the game (false) or away again (true): calls the hide-game callback.
void setGameShown(bool shown);
// Where app events go: events.jsonl beside the saved progress, empty when the store is memory-only.
std::string eventsFile();
int activationCount();
// Not initialised, no callbacks, initialisation succeeds (tests).
void reset();
}  // namespace SocialSdk
