/*
 * Connects the game to the social SDK: it starts the SDK, reports activation, freezes game time
 * while the SDK hides the game, and sends level events. Awake keeps one instance and either
 * activates at once or leaves that to InitCallback. The SDK callbacks look the component up
 * through an object reference, and the level methods all go through logLevelEvent, which drops
 * events until the SDK is initialised.
 */
#include "services/fb_lock_manager.h"

#include "platform/log.h"
#include "platform/social_sdk.h"
#include "platform/time.h"

FBLockManager* FBLockManager::instance = nullptr;

namespace {
// The SDK keeps its callbacks for the whole run; they reach the sender only while it exists.
FBLockManager* alive(const ObjectRef& self) {
    // Null once the object is gone, which turns a late SDK callback into a no-op.
    GameObject* o = self.get();
    return o ? o->GetComponent<FBLockManager>() : nullptr;
}
}  // namespace

FBLockManager::FBLockManager() {
    // The order matters: entry i is exposed under the number i + 1, so entry 0 answers to
    // "logEventGameLv1". A new event needs its place here and a higher loop count below.
    void (FBLockManager::*const events[])() = {
        &FBLockManager::logEventGameLv1,  &FBLockManager::logEventGameLv2,  &FBLockManager::logEventGameLv3,
        &FBLockManager::logEventGameLv4,  &FBLockManager::logEventGameLv5,  &FBLockManager::logEventGameLv6,
        &FBLockManager::logEventGameLv7,  &FBLockManager::logEventGameLv8,  &FBLockManager::logEventGameLv9,
        &FBLockManager::logEventGameLv10, &FBLockManager::logEventGameLv11, &FBLockManager::logEventGameLv12,
        &FBLockManager::logEventGameLv13, &FBLockManager::logEventGameLv14, &FBLockManager::logEventGameLv15,
        &FBLockManager::logEventGameLv16, &FBLockManager::logEventGameLv17};
    for (int i = 0; i < 17; ++i) {
        // Copied out of the local array, because the exposed lambda is called after the
        // constructor has returned and the array is gone.
        auto fn = events[i];
        Expose("logEventGameLv" + std::to_string(i + 1), [this, fn] { (this->*fn)(); });
    }
}

void FBLockManager::Awake() {
    if (instance && instance != this) {
        // The early return also keeps a duplicate from setting the frame rate or initialising the
        // SDK again.
        DestroyImmediate(gameObject());
        return;
    }
    // The main menu sets 30 each time it starts; the value set last holds.
    Time::setTargetFrameRate(40);
    instance = this;
    DontDestroyOnLoad(gameObject());
    // No Init is made when the SDK is already up, so no init callback would follow and activation
    // is reported here.
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    ObjectRef self(gameObject());
    SocialSdk::Init(
        [self] { if (FBLockManager* m = alive(self)) m->InitCallback(); },
        [self](bool isGameShown) { if (FBLockManager* m = alive(self)) m->OnHideGame(isGameShown); });
}

void FBLockManager::OnDestroy() {
    // Only the registered sender clears the pointer; a duplicate that ends itself must not.
    if (instance == this) instance = nullptr;
}

void FBLockManager::InitCallback() {
    // Being called back does not prove success, so the state is asked again before activation.
    if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
    else Debug::Log("Failed to Initialize the Facebook SDK");
}

// The argument is true when the game is visible again. OnHideGame(false) sets the time scale to 0,
// and OnHideGame(true) sets it to 1.
void FBLockManager::OnHideGame(bool isGameShown) { Time::setTimeScale(isGameShown ? 1.0f : 0.0f); }

// Events are not queued: one sent before the SDK is ready is lost.
void FBLockManager::logLevelEvent(const std::string& eventName) {
    if (SocialSdk::IsInitialized()) SocialSdk::LogAppEvent(eventName);
}

// From the second event on, number n is labelled 5(n - 1) to 5n, so number 17 gives 80-85; the
// first starts at 1 instead of 0.
void FBLockManager::logEventGameLv1() { logLevelEvent("PlayLevel:1-5"); }
void FBLockManager::logEventGameLv2() { logLevelEvent("PlayLevel:5-10"); }
void FBLockManager::logEventGameLv3() { logLevelEvent("PlayLevel:10-15"); }
void FBLockManager::logEventGameLv4() { logLevelEvent("PlayLevel:15-20"); }
void FBLockManager::logEventGameLv5() { logLevelEvent("PlayLevel:20-25"); }
void FBLockManager::logEventGameLv6() { logLevelEvent("PlayLevel:25-30"); }
void FBLockManager::logEventGameLv7() { logLevelEvent("PlayLevel:30-35"); }
void FBLockManager::logEventGameLv8() { logLevelEvent("PlayLevel:35-40"); }
void FBLockManager::logEventGameLv9() { logLevelEvent("PlayLevel:40-45"); }
void FBLockManager::logEventGameLv10() { logLevelEvent("PlayLevel:45-50"); }
void FBLockManager::logEventGameLv11() { logLevelEvent("PlayLevel:50-55"); }
void FBLockManager::logEventGameLv12() { logLevelEvent("PlayLevel:55-60"); }
void FBLockManager::logEventGameLv13() { logLevelEvent("PlayLevel:60-65"); }
void FBLockManager::logEventGameLv14() { logLevelEvent("PlayLevel:65-70"); }
void FBLockManager::logEventGameLv15() { logLevelEvent("PlayLevel:70-75"); }
void FBLockManager::logEventGameLv16() { logLevelEvent("PlayLevel:75-80"); }
void FBLockManager::logEventGameLv17() { logLevelEvent("PlayLevel:80-85"); }
