// The level-progress event sender: one object for the whole run of the app. It initialises the
// social SDK, reports app activation, stops the game while the SDK's own screens hide it, and sends
// one app event per band of five stages when a stage is started from the level picker.
#pragma once
#include <string>

#include "platform/scene.h"

class FBLockManager : public Script {
public:
    // The single sender, or null before the first one was made (and after it is gone).
    static FBLockManager* instance;

    FBLockManager();  // exposes the event operations by name, for controls that call them so
    void Awake() override;
    void OnDestroy() override;

    // The SDK's init-complete callback.
    void InitCallback();
    // The SDK's hide-game callback.
    void OnHideGame(bool isGameShown);

    // One fixed app event each: "PlayLevel:1-5" for stages 1 … 5, "PlayLevel:5-10" for 6 … 10,
    // and so on to "PlayLevel:80-85" for 81 … 85.
    void logEventGameLv1();
    void logEventGameLv2();
    void logEventGameLv3();
    void logEventGameLv4();
    void logEventGameLv5();
    void logEventGameLv6();
    void logEventGameLv7();
    void logEventGameLv8();
    void logEventGameLv9();
    void logEventGameLv10();
    void logEventGameLv11();
    void logEventGameLv12();
    void logEventGameLv13();
    void logEventGameLv14();
    void logEventGameLv15();
    void logEventGameLv16();
    void logEventGameLv17();

private:
    void logLevelEvent(const std::string& eventName);
};
