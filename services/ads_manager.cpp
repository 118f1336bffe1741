/*
 * Fetches the ads configuration, picks one interstitial network from it and shows ads on request.
 * Start launches the HTTP request, waitForReply polls it frame by frame, and applyReply parses the
 * body, loads the first interstitial and, if enabled, hooks up the rewarded video. After that,
 * whichever of interstitial and interstitialFb is set decides the network showFullAds uses, with
 * lastTimeShowAds timing both. Without a usable reply both stay null and the show calls do
 * nothing.
 */
#include "services/ads_manager.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "services/build_settings.h"

AdsManager* AdsManager::_instance = nullptr;
int AdsManager::testPort = 8080;
HttpLimits AdsManager::fetchLimits{};
std::function<AdsManager::WallClock::time_point()> AdsManager::now = [] { return WallClock::now(); };
std::function<int()> AdsManager::drawPercent = [] { return Random::Range(1, 100); };
bool AdsManager::repeatableRuns = false;

std::function<AdsManager::WallClock::time_point()> AdsManager::runClock() {
    WallClock::time_point began = WallClock::now();
    return [began] {
        // Read at each call, not captured: with began at 12:00:00 and realTime at 90, the clock
        // says 12:01:30.
        auto run = std::chrono::duration<double>(Engine::get().realTime);
        return began + std::chrono::duration_cast<WallClock::duration>(run);
    };
}

std::string AdsManager::defaultServerUrl() {
    std::string host = BuildSettings::adsHost();
    if (host.empty()) return {};  // a build without an ads server
    return "http://" + host + ":8080/adsserver-v3/game_config";
}

// ---------------------------------------------------------------- life

void AdsManager::Awake() {
    // A scene that holds an ads manager can be entered again without making a second one.
    if (_instance && _instance != this) {
        DestroyImmediate(gameObject());
        // Returns before _instance is touched, and OnDestroy clears it only for its owner, so a
        // duplicate's end leaves the first manager registered.
        return;
    }
    _instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
    // The interval counts from here, so the first interstitial has to wait it out too.
    lastTimeShowAds = now();
    getConfigFromServer();
}

void AdsManager::OnDestroy() {
    // The ad's callbacks capture this, so it is disposed of before the manager goes.
    if (interstitialFb) {
        interstitialFb->Dispose();
        interstitialFb.reset();
    }
    // The shared rewarded-video object outlives the manager: it must not call into it any more.
    if (subscribed_ && rewardBasedVideo) {
        rewardBasedVideo->OnAdRewarded.unsubscribe(rewardedToken_);
        rewardBasedVideo->OnAdClosed.unsubscribe(closedToken_);
        rewardBasedVideo->OnAdFailedToLoad.unsubscribe(failedToken_);
        subscribed_ = false;
    }
    if (_instance == this) _instance = nullptr;
    Debug::Log("InterstitialAdTest was destroyed!");
}

// ---------------------------------------------------------------- configuration fetch

std::string AdsManager::configAddress() const {
    if (isTesting) {
        std::string host = BuildSettings::adsTestHost();
        if (host.empty()) return {};  // a release build knows no test address: nothing is asked
        return "http://" + host + ":" + std::to_string(testPort) + "/game_config?id=com.abc";
    }
    if (serverUrl.empty()) return {};
    return serverUrl + "?id=" + idPackage + "&os=" + os;
}

void AdsManager::getConfigFromServer() {
    std::string address = configAddress();
    if (address.empty()) {
        // No server to ask: the run goes on without ads, as after a failed request.
        fetchEnded_ = true;
        return;
    }
    fetch_ = HttpGet::start(address, fetchLimits);
    // Blocks until the reply is in or the limits plus a second's margin have passed; the
    // waitForReply below then normally finds the request done on this same frame.
    if (repeatableRuns) fetch_.wait(fetchLimits.connectTimeout + fetchLimits.totalTimeout + std::chrono::seconds(1));
    waitForReply();
}

// Looks at the request once a frame until it has ended; the frame loop never waits on it.
void AdsManager::waitForReply() {
    if (!fetch_.isDone()) {
        StartRoutine(0, [this] { waitForReply(); });
        return;
    }
    // Set before the outcome is looked at, so configFetchEnded also turns true for a failed
    // request or an unreadable body.
    fetchEnded_ = true;
    // A failed request ends the fetch silently: no ads for this run.
    if (fetch_.failed()) return;
    applyReply(fetch_.text());
}

void AdsManager::applyReply(const std::string& body) {
    Debug::Log(body);
    config = AdConfig::fromJson(body);
    if (!config) return;
    // The network chosen now holds until the app starts again.
    int r = drawPercent();
    // With percentFb 30, draws 1 to 29 pick Audience Network and 30 to 99 AdMob; 0 always gives
    // AdMob and 100 always Audience Network.
    if (r < config->percentFb) requestFullFbAds();
    else requestFullAdmob();
    if (isHasReward) {
        // Points at the SDK's shared object, which is not owned here; the tokens are kept so that
        // OnDestroy can take back exactly these three handlers. They are subscribed before the
        // first load is requested, so its outcome reaches them.
        rewardBasedVideo = &AdMob::RewardBasedVideoAd::Instance();
        rewardedToken_ = rewardBasedVideo->OnAdRewarded.subscribe(
            [this](AdMob::RewardBasedVideoAd* s, const AdMob::Reward& a) { RewardBasedVideo_OnAdRewarded(s, a); });
        closedToken_ = rewardBasedVideo->OnAdClosed.subscribe(
            [this](AdMob::RewardBasedVideoAd* s, const AdMob::EventArgs& a) { HandleRewardBasedVideoClosed(s, a); });
        failedToken_ = rewardBasedVideo->OnAdFailedToLoad.subscribe(
            [this](AdMob::RewardBasedVideoAd* s, const AdMob::AdFailedToLoadEventArgs& a) { HandleRewardBasedVideoFailedToLoad(s, a); });
        subscribed_ = true;
        requestRewardBasedVideo();
    }
    // Replaces the default of 240 even when the reply has no delay, which AdConfig reads as 0.
    timeBetweenShowAds = config->delay;
}

// ---------------------------------------------------------------- ids

std::string AdsManager::idFullAdmob() const {
    if (!config) return {};
    // An id the reply left out becomes an empty string, and the request is still made with it.
    return (android() ? config->idFullAdmobAndroid : config->idFullAdmobIos).value_or("");
}
std::string AdsManager::idFullFb() const {
    if (!config) return {};
    return (android() ? config->idFullFbAndroid : config->idFullFbIos).value_or("");
}
std::string AdsManager::idReward() const {
    if (!config) return {};
    return (android() ? config->idRewardAndroid : config->idRewardIos).value_or("");
}

// ---------------------------------------------------------------- interstitials

void AdsManager::showFullAds() {
    double elapsed = std::chrono::duration<double>(now() - lastTimeShowAds).count();
    // The interval must be exceeded: with 240 seconds, a call at exactly 240 shows nothing and one
    // at 240.5 goes on.
    if (elapsed <= timeBetweenShowAds) return;
    if (interstitial) {
        if (!interstitial->IsLoaded()) {
            // Only a new load is started and this call shows nothing. lastTimeShowAds stays as it
            // was, so a later call can show the ad without another full wait.
            requestFullAdmob();
            return;
        }
        interstitial->Show();
    } else if (interstitialFb) {
        if (!isFbAdsLoaded) {
            requestFullFbAds();
            return;
        }
        interstitialFb->Show();
        // A shown ad is used up. Clearing the flag makes the next due call request a fresh one
        // instead of showing this one again.
        isFbAdsLoaded = false;
    } else {
        return;  // no configuration yet, or the fetch failed
    }
    // Reached only after a Show call, so the early returns above never restart the interval.
    lastTimeShowAds = now();
}

void AdsManager::requestFullAdmob() {
    interstitial = std::make_unique<AdMob::InterstitialAd>(idFullAdmob());
    interstitial->LoadAd(AdMob::AdRequest::Default());
}

void AdsManager::requestFullFbAds() {
    // The old ad is disposed of before its pointer is replaced, as OnDestroy can only reach the
    // current one.
    if (interstitialFb) interstitialFb->Dispose();
    interstitialFb = std::make_unique<AudienceNetwork::InterstitialAd>(idFullFb());
    interstitialFb->Register(gameObject());
    // The handlers are in place before LoadAd, so that its result cannot arrive unheard;
    // isFbAdsLoaded turns true only through the first of them.
    interstitialFb->InterstitialAdDidLoad = [this] { HandleInterstitialFbDidLoad(); };
    interstitialFb->InterstitialAdDidFailWithError = [this](const std::string& e) { HandleInterstitialFbDidFail(e); };
    interstitialFb->InterstitialAdDidClose = [this] { HandleInterstitialFbDidClose(); };
    interstitialFb->LoadAd();
}

void AdsManager::HandleInterstitialFbDidLoad() {
    Debug::Log("Interstitial ad loaded.");
    isFbAdsLoaded = true;
}

// isFbAdsLoaded is left alone, so after a failed load it is still false and the next due
// showFullAds requests again.
void AdsManager::HandleInterstitialFbDidFail(const std::string& error) {
    Debug::Log("Interstitial ad failed to load with error: " + error);
}

void AdsManager::HandleInterstitialFbDidClose() {
    Debug::Log("Interstitial ad close.");
    isFbAdsLoaded = false;
}

// ---------------------------------------------------------------- rewarded video

void AdsManager::requestRewardBasedVideo() {
    // The pointer is set only by applyReply with isHasReward on, so until then a request does
    // nothing.
    if (!rewardBasedVideo || !config) return;
    rewardBasedVideo->LoadAd(AdMob::AdRequest::Default(), idReward());
}

void AdsManager::showRewardAdsVideo() {
    // Without a loaded video the call only starts loading one; the video does not open by itself
    // later, the caller has to ask again.
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
    else requestRewardBasedVideo();
}

bool AdsManager::isHaveReward() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdsManager::RewardBasedVideo_OnAdRewarded(AdMob::RewardBasedVideoAd*, const AdMob::Reward&) {
    // No reward is granted.
}

void AdsManager::HandleRewardBasedVideoClosed(AdMob::RewardBasedVideoAd*, const AdMob::EventArgs&) {
    requestRewardBasedVideo();  // the next video starts loading at once
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(AdMob::RewardBasedVideoAd*, const AdMob::AdFailedToLoadEventArgs&) {
    // Ignored: no retry until the next close or show request.
}
