/*
 * Builds the templates of the two app-wide objects, creates one of each, and switches the services
 * to repeatable timing for headless runs.
 */
#include "services/app_objects.h"

#include "platform/ads_sdk.h"
#include "services/ads_manager.h"
#include "services/build_settings.h"
#include "services/fb_lock_manager.h"

TemplateRef adsManagerTemplate() {
    // os and isHasReward keep their class defaults here: Android ids and no rewarded video.
    static const TemplateRef tmpl = makeTemplate("AdsManager", [](GameObject& o) {
        auto* ads = o.AddComponent<AdsManager>();
        ads->idPackage = BuildSettings::packageId();
        ads->isTesting = BuildSettings::adsTesting();
        ads->serverUrl = AdsManager::defaultServerUrl();
    });
    return tmpl;
}

TemplateRef fbLockManagerTemplate() {
    static const TemplateRef tmpl = makeTemplate("FBLockManager", [](GameObject& o) { o.AddComponent<FBLockManager>(); });
    return tmpl;
}

void createAppObjects() {
    // Each marks itself to survive scene loads when it is created.
    Instantiate(adsManagerTemplate(), {0, 0, 0});
    Instantiate(fbLockManagerTemplate(), {0, 0, 0});
}

void makeServicesRepeatable() {
    // Call this before the ads manager starts: its Start reads both the clock and repeatableRuns.
    AdsManager::now = AdsManager::runClock();
    AdsManager::repeatableRuns = true;
    AdsSdk::setRepeatableRuns(true);
}
