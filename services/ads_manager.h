// The ads manager: one object for the whole run of the app. When it starts it fetches the
// advertising configuration, picks one of the two interstitial networks by the configured share,
// requests the first interstitial and, when enabled, a rewarded video. It shows an interstitial
// when asked, at most once per configured interval.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads_sdk.h"
#include "platform/http.h"
#include "platform/scene.h"
#include "services/ad_config.h"

class AdsManager : public Script {
public:
    using WallClock = std::chrono::system_clock;

    // ---- configured with the object (the app's template sets them from the build settings)
    std::string idPackage;
    std::string os = "android";  // exactly "android" selects the Android ids, anything else the iOS ids
    bool isTesting = true;       // fetch from the local test address instead of serverUrl
    bool isHasReward = false;    // prepare rewarded video once the configuration is in
    int timeBetweenShowAds = 240;  // seconds; replaced by the configuration's delay
    std::string serverUrl = defaultServerUrl();

    // ---- run-time state
    std::unique_ptr<AdMob::InterstitialAd> interstitial;
    std::unique_ptr<AudienceNetwork::InterstitialAd> interstitialFb;
    AdMob::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::optional<AdConfig> config;
    bool isFbAdsLoaded = false;
    WallClock::time_point lastTimeShowAds{};

    // The single ads manager, or null before the first one was made (and after it is gone).
    static AdsManager* Instance() { return _instance; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The timed routine that fetches and applies the configuration; started once, at start.
    void getConfigFromServer();

    void showFullAds();
    void showRewardAdsVideo();
    bool isHaveReward();

    void requestFullAdmob();
    void requestFullFbAds();
    void requestRewardBasedVideo();

    // Rewarded-video events.
    void RewardBasedVideo_OnAdRewarded(AdMob::RewardBasedVideoAd* sender, const AdMob::Reward& args);
    void HandleRewardBasedVideoClosed(AdMob::RewardBasedVideoAd* sender, const AdMob::EventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(AdMob::RewardBasedVideoAd* sender, const AdMob::AdFailedToLoadEventArgs& args);

    // Audience Network interstitial callbacks.
    void HandleInterstitialFbDidLoad();
    void HandleInterstitialFbDidFail(const std::string& error);
    void HandleInterstitialFbDidClose();

    // True once the fetch has ended, with a configuration or without one.
    bool configFetchEnded() const { return fetchEnded_; }

    // The address the fetch asks: the test address in test mode, else serverUrl with id and os;
    // empty, and nothing is asked, when serverUrl is.
    std::string configAddress() const;

    // ---- class-wide settings
    // "http://<ads host>:8080/adsserver-v3/game_config", the host being a setting of the build;
    // empty for a build without one.
    static std::string defaultServerUrl();
    // Port of the local test address; tests point it at a server of their own.
    static int testPort;
    // Bounds of the fetch (ours, beyond what the fetch itself asks for).
    static HttpLimits fetchLimits;
    // The wall clock of lastTimeShowAds and of "now"; tests replace it.
    static std::function<WallClock::time_point()> now;
    // A clock for headless runs, whose frames do not follow the wall clock: the time this is called
    // plus the run's unscaled frame time, so that intervals count frames and a run repeats exactly.
    static std::function<WallClock::time_point()> runClock();
    // The draw that picks the network: an integer in [1, 100).
    static std::function<int()> drawPercent;
    // Headless runs that must repeat exactly: the fetch's first step waits for the reply (within
    // the fetch's limits), so that it is applied on the same frame every time. The game played in
    // a window never sets this: its frame loop does not wait on the network.
    static bool repeatableRuns;

private:
    static AdsManager* _instance;
    HttpGet fetch_;
    bool fetchEnded_ = false;
    int rewardedToken_ = 0, closedToken_ = 0, failedToken_ = 0;
    bool subscribed_ = false;

    void waitForReply();
    void applyReply(const std::string& body);
    bool android() const { return os == "android"; }
    std::string idFullAdmob() const;
    std::string idFullFb() const;
    std::string idReward() const;
};
