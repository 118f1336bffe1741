// Our own stand-in for the two ad networks' SDKs: AdMob interstitials and its shared rewarded-video
// object, and Audience Network interstitials. Only the calls the ads manager makes exist.
//
// A load is answered by a background worker and completes (or fails, when told to) once its fill
// time has passed on the run's own clock, 0.5 s of unscaled frame time by default, so that headless
// runs see it on the same frame every time. The completion reaches the game thread between frames,
// through a hidden object "AdSdkEvents" that survives scene loads. Showing an ad puts a full-screen interstitial of our own over the game: a canvas that
// catches every touch, a title, and a close button "AdCloseButton". While it shows, the game below
// stands still (time scale 0); closing it restores the time scale it had.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GameObject;

namespace AdsSdk {
struct AdState;

// How the stand-in behaves. Tests change these; reset() brings back the defaults.
void setLoadSeconds(double seconds);  // fill time of a load, 0.5 s of unscaled frame time by default
// Every load started from now on fails with this error text; an empty text lets loads succeed.
void setLoadFailure(const std::string& error);
// Headless runs that must repeat exactly: a completion whose fill time has passed waits (briefly)
// for the worker's answer instead of coming a frame later on a busy machine.
void setRepeatableRuns(bool on);
// True while an ad covers the game.
bool isShowing();
// Back to the defaults: loads succeed after 0.5 s, the rewarded video is fresh with no subscribers,
// and an ad still on screen goes away.
void reset();
}  // namespace AdsSdk

namespace AdMob {

// An ad request with no targeting, keywords or test devices: the only kind the game builds.
struct AdRequest {
    static AdRequest Default() { return AdRequest{}; }
};

class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& adUnitId);
    ~InterstitialAd();  // releases the ad
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Destroy();  // release: the object loads and shows nothing more
    const std::string& adUnitId() const;

private:
    std::shared_ptr<AdsSdk::AdState> state_;
};

// Arguments of the rewarded video's events.
struct EventArgs {};
struct AdFailedToLoadEventArgs {
    std::string Message;
};
struct Reward {
    std::string Type;
    double Amount = 0;
};

class RewardBasedVideoAd;

// An event handlers subscribe to; they are called on the game thread with the sender and the args.
template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(RewardBasedVideoAd* sender, const Args& args)>;
    int subscribe(Handler handler) {
        handlers_.push_back({++lastToken_, std::move(handler)});
        return lastToken_;
    }
    void unsubscribe(int token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == token) { handlers_.erase(it); return; }
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    void emit(RewardBasedVideoAd* sender, const Args& args) const {
        auto copy = handlers_;  // a handler may subscribe or unsubscribe
        for (auto& h : copy) h.second(sender, args);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastToken_ = 0;
};

// The SDK's single rewarded-video object.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    AdEvent<Reward> OnAdRewarded;  // the player watched the video to its end
    AdEvent<EventArgs> OnAdClosed;
    AdEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const;
    void Show();

private:
    friend void AdsSdk::reset();
    RewardBasedVideoAd();
    void renew();
    std::shared_ptr<AdsSdk::AdState> state_;
};

}  // namespace AdMob

namespace AudienceNetwork {

class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& placementId);
    ~InterstitialAd();  // releases the ad
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // The callbacks reach the game only through a registered object, and only while it exists.
    void Register(GameObject* owner);
    std::function<void()> InterstitialAdDidLoad;
    std::function<void(const std::string& error)> InterstitialAdDidFailWithError;
    std::function<void()> InterstitialAdDidClose;

    void LoadAd();
    bool Show();     // false when nothing is loaded
    void Dispose();  // release: the object loads and shows nothing more, and calls back no more
    const std::string& placementId() const;

private:
    std::shared_ptr<AdsSdk::AdState> state_;
};

}  // namespace AudienceNetwork
