#include "platform/ads_sdk.h"

#include <condition_variable>
#include <cstdint>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/engine.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace AdsSdk {

enum class AdKind { AdMobInterstitial, AudienceInterstitial, RewardedVideo };

// One ad as the SDK sees it. Everything but the `finished*` fields belongs to the game thread; the
// load thread writes only those, under the lock.
struct AdState {
    enum class Phase { Idle, Loading, Loaded, Failed, Showing, Closed };
    AdKind kind;
    std::string id;
    Phase phase = Phase::Idle;
    std::uint64_t attempt = 0;
    bool released = false;

    // The fill time of the load in progress, counted on the run's own clock (unscaled frame time,
    // from the frame after the request), so that a headless run sees the same frames every time.
    double waited = 0, fillSeconds = 0;
    long requestedInFrame = 0;

    std::mutex lock;
    std::condition_variable answered;
    std::uint64_t finishedAttempt = 0;
    std::string finishedError;

    // Delivered on the game thread.
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;
    std::function<void()> onClosed;
    // Audience Network: callbacks need a registered object that still exists.
    bool needsOwner = false;
    ObjectRef owner;

    AdState(AdKind k, std::string i) : kind(k), id(std::move(i)) {}
    bool mayCallBack() const { return !released && (!needsOwner || owner); }
};

namespace {
double g_loadSeconds = 0.5;
bool g_repeatable = false;
std::string g_loadFailure;
std::vector<std::weak_ptr<AdState>> g_ads;  // every ad that may still complete a load
ObjectRef g_pump;
ObjectRef g_overlay;

constexpr int kOverlaySortOrder = 10000;

// Hands load completions to the game thread: each frame it moves the ads whose worker has answered
// and whose fill time has passed to loaded or failed, and calls their callbacks.
class AdSdkPump : public Script {
public:
    void Update() override {
        std::vector<std::pair<std::shared_ptr<AdState>, std::string>> finished;
        for (auto it = g_ads.begin(); it != g_ads.end();) {
            auto ad = it->lock();
            if (!ad || ad->released) { it = g_ads.erase(it); continue; }
            ++it;
            if (ad->phase != AdState::Phase::Loading) continue;
            if (Time::frameCount() > ad->requestedInFrame) ad->waited += Time::unscaledDeltaTime();
            if (ad->waited + 1e-9 < ad->fillSeconds) continue;
            std::unique_lock<std::mutex> hold(ad->lock);
            // The worker answers within microseconds; a run that must repeat exactly waits for it
            // rather than let the frame of the completion depend on the machine.
            if (g_repeatable)
                ad->answered.wait_for(hold, std::chrono::seconds(1), [&] { return ad->finishedAttempt == ad->attempt; });
            if (ad->finishedAttempt != ad->attempt) continue;
            ad->phase = ad->finishedError.empty() ? AdState::Phase::Loaded : AdState::Phase::Failed;
            finished.emplace_back(ad, ad->finishedError);
        }
        // Callbacks may make and release ads: they run once the list is no longer walked.
        for (auto& [ad, error] : finished) {
            if (!ad->mayCallBack()) continue;
            if (error.empty()) { if (ad->onLoaded) ad->onLoaded(); }
            else if (ad->onFailed) ad->onFailed(error);
        }
    }
};

void ensurePump() {
    if (g_pump && !g_pump->isPendingDestroy()) return;
    static const TemplateRef pumpTemplate = makeTemplate("AdSdkEvents", [](GameObject& o) { o.AddComponent<AdSdkPump>(); });
    GameObject* pump = Instantiate(pumpTemplate, {0, 0, 0});
    DontDestroyOnLoad(pump);
    g_pump = pump;
}

void startLoad(const std::shared_ptr<AdState>& ad) {
    if (ad->released) return;
    ensurePump();
    ad->phase = AdState::Phase::Loading;
    ad->waited = 0;
    ad->fillSeconds = g_loadSeconds < 0 ? 0 : g_loadSeconds;
    ad->requestedInFrame = Time::frameCount();
    std::uint64_t attempt = ++ad->attempt;
    std::string failure = g_loadFailure;
    // The SDK's worker answers the request off the game thread; our stand-in has no network behind
    // it, so the answer is ready at once and only the fill time above remains.
    auto finish = [ad, attempt, failure] {
        {
            std::lock_guard<std::mutex> hold(ad->lock);
            ad->finishedAttempt = attempt;
            ad->finishedError = failure;
        }
        ad->answered.notify_all();
    };
    try {
        std::thread(finish).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> hold(ad->lock);
        ad->finishedAttempt = attempt;
        ad->finishedError = "the ad could not be loaded (no thread)";
    }
}

std::shared_ptr<AdState> makeAd(AdKind kind, const std::string& id) {
    auto ad = std::make_shared<AdState>(kind, id);
    g_ads.push_back(ad);
    return ad;
}

// ---------------------------------------------------------------- the interstitial on screen

std::string describe(const AdState& ad) {
    std::string id = ad.id.empty() ? "(no id)" : ad.id;
    switch (ad.kind) {
    case AdKind::AdMobInterstitial: return "AdMob interstitial, ad unit " + id;
    case AdKind::AudienceInterstitial: return "Audience Network interstitial, placement " + id;
    case AdKind::RewardedVideo: return "AdMob rewarded video, ad unit " + id;
    }
    return id;
}

void closeAd(const std::shared_ptr<AdState>& ad, bool callBack);

// The script of the interstitial's canvas: keeps the game below standing still while it shows, and
// goes away by itself when its ad is released.
class AdOverlay : public Script {
public:
    std::shared_ptr<AdState> ad;
    float savedTimeScale = 1;
    bool closed = false;

    void Update() override {
        if (closed) return;
        if (!ad || ad->released) { closeAd(ad, false); return; }
        // A scene that starts below the ad must not set the game going again.
        if (Time::timeScale() != 0) Time::setTimeScale(0);
    }
};

GameObject* makeChild(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchor = anchor;
    r->size = size;
    o->transform().setLocalPosition({pos.x, pos.y, 0});
    return o;
}

Text* makeText(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, float fontSize, Color color) {
    GameObject* o = makeChild(parent, name, {0.5f, 0.5f}, pos, {600, fontSize * 2});
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

void showOverlay(const std::shared_ptr<AdState>& ad) {
    auto tmpl = makeTemplate("AdInterstitial", [ad](GameObject& canvas) {
        auto* rect = canvas.AddComponent<UIRect>();
        rect->setFillScreen(true);
        rect->referenceHeight = 720;
        rect->sortOrder = kOverlaySortOrder;
        // Covers the whole screen and catches every touch, so none reaches the game below.
        auto* shade = canvas.AddComponent<Image>();
        shade->color = {0.04f, 0.05f, 0.08f, 0.97f};
        shade->raycastTarget = true;

        GameObject* panel = makeChild(&canvas, "AdPanel", {0.5f, 0.5f}, {0, 0}, {680, 380});
        panel->AddComponent<Image>()->color = {0.16f, 0.22f, 0.34f, 1};
        makeText(&canvas, "AdTitle", "Brigfort \xE2\x80\x94 advertisement", {0, 70}, 30, {1, 0.85f, 0.3f, 1});
        makeText(&canvas, "AdDetail", describe(*ad), {0, -10}, 14, {0.85f, 0.9f, 1, 1});
        makeText(&canvas, "AdHint", "Close the ad to go back to the game", {0, -80}, 12, {0.7f, 0.75f, 0.85f, 1});

        GameObject* close = makeChild(&canvas, "AdCloseButton", {1, 1}, {-56, -56}, {72, 72});
        close->AddComponent<Image>()->sprite = "btn_close";
        auto* button = close->AddComponent<Button>();
        std::weak_ptr<AdState> weak = ad;
        button->onClick.push_back([weak] {
            if (auto a = weak.lock()) closeAd(a, true);
        });

        auto* overlay = canvas.AddComponent<AdOverlay>();
        overlay->ad = ad;
    });
    float saved = Time::timeScale();
    GameObject* canvas = Instantiate(tmpl, {0, 0, 0});
    DontDestroyOnLoad(canvas);
    canvas->GetComponent<AdOverlay>()->savedTimeScale = saved;
    Time::setTimeScale(0);
    g_overlay = canvas;
}

// Takes the interstitial off the screen, gives the game its time scale back and, when the player
// closed it, tells the ad's listeners.
void closeAd(const std::shared_ptr<AdState>& ad, bool callBack) {
    GameObject* canvas = g_overlay.get();
    if (canvas) {
        auto* overlay = canvas->GetComponent<AdOverlay>();
        if (overlay->closed || (ad && overlay->ad != ad)) return;
        overlay->closed = true;
        Time::setTimeScale(overlay->savedTimeScale);
        Destroy(canvas);
        g_overlay = ObjectRef();
    }
    if (!ad || ad->phase != AdState::Phase::Showing) return;
    ad->phase = AdState::Phase::Closed;
    if (callBack && ad->mayCallBack() && ad->onClosed) ad->onClosed();
}

bool show(const std::shared_ptr<AdState>& ad) {
    if (ad->released || ad->phase != AdState::Phase::Loaded || g_overlay) return false;
    ad->phase = AdState::Phase::Showing;
    showOverlay(ad);
    return true;
}
}  // namespace

void setLoadSeconds(double seconds) { g_loadSeconds = seconds; }
void setRepeatableRuns(bool on) { g_repeatable = on; }
void setLoadFailure(const std::string& error) { g_loadFailure = error; }
bool isShowing() { return static_cast<bool>(g_overlay); }

void reset() {
    g_loadSeconds = 0.5;
    g_repeatable = false;
    g_loadFailure.clear();
    if (GameObject* canvas = g_overlay.get()) {
        if (auto* overlay = canvas->GetComponent<AdOverlay>()) {
            overlay->closed = true;
            Time::setTimeScale(overlay->savedTimeScale);
        }
        Destroy(canvas);
    }
    g_overlay = ObjectRef();
    AdMob::RewardBasedVideoAd::Instance().renew();
}

}  // namespace AdsSdk

using AdsSdk::AdKind;
using AdsSdk::AdState;

// ---------------------------------------------------------------- AdMob

namespace AdMob {

InterstitialAd::InterstitialAd(const std::string& adUnitId) : state_(AdsSdk::makeAd(AdKind::AdMobInterstitial, adUnitId)) {}
// Only marks the ad released: the engine may already be gone when the owner of the ad is.
InterstitialAd::~InterstitialAd() { state_->released = true; }
void InterstitialAd::LoadAd(const AdRequest&) { AdsSdk::startLoad(state_); }
bool InterstitialAd::IsLoaded() const { return !state_->released && state_->phase == AdState::Phase::Loaded; }
void InterstitialAd::Show() { AdsSdk::show(state_); }
void InterstitialAd::Destroy() { state_->released = true; }
const std::string& InterstitialAd::adUnitId() const { return state_->id; }

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd video;
    return video;
}

RewardBasedVideoAd::RewardBasedVideoAd() { renew(); }

void RewardBasedVideoAd::renew() {
    if (state_) state_->released = true;
    OnAdRewarded.clear();
    OnAdClosed.clear();
    OnAdFailedToLoad.clear();
    state_ = AdsSdk::makeAd(AdKind::RewardedVideo, "");
    state_->onFailed = [this](const std::string& error) { OnAdFailedToLoad.emit(this, AdFailedToLoadEventArgs{error}); };
    state_->onClosed = [this] {
        // Our stand-in's video always plays to its end before the player can close it.
        OnAdRewarded.emit(this, Reward{"coins", 1});
        OnAdClosed.emit(this, EventArgs{});
    };
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    state_->id = adUnitId;
    AdsSdk::startLoad(state_);
}
bool RewardBasedVideoAd::IsLoaded() const { return state_->phase == AdState::Phase::Loaded; }
void RewardBasedVideoAd::Show() { AdsSdk::show(state_); }

}  // namespace AdMob

// ---------------------------------------------------------------- Audience Network

namespace AudienceNetwork {

InterstitialAd::InterstitialAd(const std::string& placementId)
    : state_(AdsSdk::makeAd(AdKind::AudienceInterstitial, placementId)) {
    state_->needsOwner = true;
    // The callbacks are read when they are due, so they may be set after the object is made.
    state_->onLoaded = [this] { if (InterstitialAdDidLoad) InterstitialAdDidLoad(); };
    state_->onFailed = [this](const std::string& e) { if (InterstitialAdDidFailWithError) InterstitialAdDidFailWithError(e); };
    state_->onClosed = [this] { if (InterstitialAdDidClose) InterstitialAdDidClose(); };
}
// Only marks the ad released: the engine may already be gone when the owner of the ad is. Once
// released, the callbacks above that point at this object are never called.
InterstitialAd::~InterstitialAd() { state_->released = true; }
void InterstitialAd::Register(GameObject* owner) { state_->owner = owner; }
void InterstitialAd::LoadAd() { AdsSdk::startLoad(state_); }
bool InterstitialAd::Show() { return AdsSdk::show(state_); }
void InterstitialAd::Dispose() { state_->released = true; }
const std::string& InterstitialAd::placementId() const { return state_->id; }

}  // namespace AudienceNetwork
