// Interstitials and rewarded video: the interval, the two networks' load-and-show cycles, the ad on
// screen standing the game still, and the rewarded video's reload on close.
#include <chrono>
#include <string>
#include <thread>

#include "platform/time.h"
#include "platform/ui.h"
#include "tests/services_support.h"
#include "tests/test_support.h"

namespace {
// The two replies differ only in percentFb: at 0 the tests get an AdMob interstitial, at 100 an
// Audience Network one. The delay of 240 is the interval in seconds that the advance() calls below
// are measured against.
const std::string kAdMobReply =
    R"({"idFullAdmobAndroid":"admob","idFullFbAndroid":"fb","idRewardAndroid":"reward","percentFb":0,"delay":240})";
const std::string kAudienceReply =
    R"({"idFullAdmobAndroid":"admob","idFullFbAndroid":"fb","idRewardAndroid":"reward","percentFb":100,"delay":240})";

// Counts the game time that passes, as any game script would.
class GameClock : public Script {
public:
    // Sums the scaled frame time, so at a time scale of 0 it stands still however many frames run.
    float seconds = 0;
    void Update() override { seconds += Time::deltaTime(); }
};
}  // namespace

class AdsDisplayTest : public ServicesTest {
protected:
    LocalConfigServer server;

    // The body is set before the fetch, which would otherwise read an earlier reply. The reward
    // switch is handed over as a setup step for the manager that fetchFrom makes.
    AdsManager* configured(const std::string& reply, bool withReward = false) {
        server.setBody(reply);
        return fetchFrom(server.port(), [withReward](AdsManager& m) { m.isHasReward = withReward; });
    }
    // The null check lets this be called on a manager that has no AdMob interstitial: the wait
    // then ends in false and not in a crash.
    bool waitAdMobLoaded(AdsManager* m) {
        return runUntil([m] { return m->interstitial && m->interstitial->IsLoaded(); });
    }
    // Closes the ad on screen with its close button, as the player does.
    void closeAd() {
        // The button is looked for only after a frame has run with the ad up, and the closing is
        // checked two frames after the click. The helper returns void because ASSERT_NE can only
        // be used in such a function.
        frames(1);
        GameObject* button = FindByName("AdCloseButton");
        ASSERT_NE(button, nullptr);
        Engine::get().ui().click(button);
        frames(2);
        EXPECT_FALSE(AdsSdk::isShowing());
    }
};

TEST_F(AdsDisplayTest, AtMostOneInterstitialPerIntervalCountedFromStart) {
    AdsManager* m = configured(kAdMobReply);
    ASSERT_TRUE(waitAdMobLoaded(m));
    // Kept to show that a refused request leaves the mark alone; if it moved, asking often would
    // put the next ad off for ever.
    auto started = m->lastTimeShowAds;

    advance(100);
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing()) << "100 s after start, with an ad loaded";
    // 100 + 140 = 240 s since the start, equal to the delay. The interval has to be exceeded, so
    // only the 240.001 s reached further down shows the ad.
    advance(140);
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing()) << "exactly the interval is not enough";
    EXPECT_EQ(m->lastTimeShowAds, started);
    advance(0.001);
    m->showFullAds();
    EXPECT_TRUE(AdsSdk::isShowing()) << "a moment after the interval the ad shows";
    EXPECT_EQ(m->lastTimeShowAds, clockNow);
    frames(1);
    GameObject* button = FindByName("AdCloseButton");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetComponent<Image>(), nullptr);
    EXPECT_EQ(button->GetComponent<Image>()->sprite, "btn_close");
    closeAd();

    // Right after, and until the next interval has passed, nothing happens.
    advance(120);
    // 120 s after the ad is inside the interval, so this request neither shows nor loads. The
    // shown ad is used up, hence IsLoaded() is false.
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing());
    EXPECT_FALSE(m->interstitial->IsLoaded());
}

TEST_F(AdsDisplayTest, AdMobShownAdIsReloadedOnlyByTheNextRequestAfterTheInterval) {
    AdsManager* m = configured(kAdMobReply);
    ASSERT_TRUE(waitAdMobLoaded(m));
    advance(241);
    m->showFullAds();
    ASSERT_TRUE(AdsSdk::isShowing());
    closeAd();
    // The address serves as the ad's identity: the same one after closing means that nothing was
    // replaced, a different one later that a new load was begun.
    const AdMob::InterstitialAd* shown = m->interstitial.get();
    frames(20);
    EXPECT_EQ(m->interstitial.get(), shown) << "closing an ad starts no load";

    // The interval has passed but the only ad is spent, so an AdMob cycle takes two requests: this
    // one loads, and the next one shows.
    advance(241);
    auto last = m->lastTimeShowAds;
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing()) << "this request only starts the load";
    EXPECT_NE(m->interstitial.get(), shown) << "a new interstitial replaces the shown one";
    EXPECT_EQ(m->lastTimeShowAds, last);
    ASSERT_TRUE(waitAdMobLoaded(m));
    // 242 s since the last ad shown. Had the loading request moved lastTimeShowAds, only 1 s would
    // have passed and the ad would be held back.
    advance(1);
    m->showFullAds();
    EXPECT_TRUE(AdsSdk::isShowing()) << "the interval still counts from the last ad shown";
}

TEST_F(AdsDisplayTest, AudienceNetworkCycle) {
    AdsManager* m = configured(kAudienceReply);
    ASSERT_NE(m->interstitialFb, nullptr);
    // For this network readiness is a flag on the manager, raised when the load completes and
    // lowered again when the ad is shown.
    ASSERT_TRUE(runUntil([m] { return m->isFbAdsLoaded; }));
    // takeLog also empties the log, which lets the later search for a second "loaded" line see
    // only what was written since.
    EXPECT_EQ(countOf(takeLog(), "Interstitial ad loaded.\n"), 1);

    advance(241);
    m->showFullAds();
    EXPECT_TRUE(AdsSdk::isShowing());
    EXPECT_FALSE(m->isFbAdsLoaded);
    EXPECT_EQ(m->lastTimeShowAds, clockNow);
    closeAd();
    EXPECT_EQ(countOf(takeLog(), "Interstitial ad close.\n"), 1);

    // A did-close starts no load: no new object, nothing loads.
    const AudienceNetwork::InterstitialAd* first = m->interstitialFb.get();
    // A condition that is never true turns runUntil into a plain wait, giving a load time to
    // finish if closing had wrongly started one.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(m->interstitialFb.get(), first);
    EXPECT_FALSE(m->isFbAdsLoaded);
    EXPECT_EQ(takeLog().find("Interstitial ad loaded."), std::string::npos);

    advance(241);
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing()) << "the request after the interval makes and loads a new ad";
    EXPECT_NE(m->interstitialFb.get(), first);
    ASSERT_TRUE(runUntil([m] { return m->isFbAdsLoaded; }));
    advance(1);
    m->showFullAds();
    EXPECT_TRUE(AdsSdk::isShowing()) << "and the next request shows it";
}

TEST_F(AdsDisplayTest, AudienceNetworkLoadFailureIsLoggedAndLeavesTheFlag) {
    AdsSdk::setLoadFailure("No fill");
    AdsManager* m = configured(kAudienceReply);
    // The wait peeks, because taking the log here would empty it before the next line can check
    // the whole message.
    ASSERT_TRUE(runUntil([this] { return peekLog().find("Interstitial ad failed") != std::string::npos; }));
    EXPECT_NE(takeLog().find("Interstitial ad failed to load with error: No fill\n"), std::string::npos);
    EXPECT_FALSE(m->isFbAdsLoaded);

    AdsSdk::setLoadFailure("");
    // The failed load does not touch the interval, which still counts from the start: at 241 s the
    // request is let through, finds nothing loaded and tries again.
    advance(241);
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing()) << "the next request after the interval starts a new load";
    ASSERT_TRUE(runUntil([m] { return m->isFbAdsLoaded; }));
}

TEST_F(AdsDisplayTest, AdMobLoadFailureIsRetriedByTheNextRequest) {
    AdsSdk::setLoadFailure("No fill");
    AdsManager* m = configured(kAdMobReply);
    // An AdMob failure leaves neither a flag nor a log line to wait for, so the test lets a fixed
    // time pass.
    runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(m->interstitial->IsLoaded());
    EXPECT_EQ(takeLog().find("failed"), std::string::npos) << "an AdMob failure is not logged";
    AdsSdk::setLoadFailure("");
    advance(241);
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing());
    ASSERT_TRUE(waitAdMobLoaded(m));
    advance(1);
    m->showFullAds();
    EXPECT_TRUE(AdsSdk::isShowing());
}

TEST_F(AdsDisplayTest, IntervalZeroShowsOrLoadsOnEveryRequest) {
    for (const std::string& reply : {kAdMobReply, kAudienceReply}) {
        SCOPED_TRACE(reply);
        nlohmann::json doc = nlohmann::json::parse(reply);
        // Without the key the delay reads as 0, which is how this test gets an interval of zero.
        doc.erase("delay");
        AdsManager* m = configured(doc.dump());
        ASSERT_EQ(m->timeBetweenShowAds, 0);
        // Tells the networks apart by whether the manager holds an AdMob interstitial, so one loop
        // serves both replies.
        auto loaded = [m] { return m->interstitial ? m->interstitial->IsLoaded() : m->isFbAdsLoaded; };
        ASSERT_TRUE(runUntil(loaded));
        for (int round = 0; round < 3; ++round) {
            // Even an interval of 0 has to be exceeded, so the clock must move a little before
            // each request.
            advance(0.01);
            m->showFullAds();
            EXPECT_TRUE(AdsSdk::isShowing()) << "round " << round;
            closeAd();
            advance(0.01);
            m->showFullAds();
            EXPECT_FALSE(AdsSdk::isShowing()) << "nothing loaded: the request starts a load";
            ASSERT_TRUE(runUntil(loaded));
        }
        // The second reply needs a new manager and an SDK with no ad left over. The fill time is
        // set after the reset so that the reset cannot undo it.
        Engine::get().Reset();
        AdsSdk::reset();
        AdsSdk::setLoadSeconds(0.02);
    }
}

TEST_F(AdsDisplayTest, TheAdOnScreenStandsTheGameStillAndCatchesTouches) {
    AdsManager* m = configured(kAdMobReply);
    ASSERT_TRUE(waitAdMobLoaded(m));

    // A game below: a clock on game time, and a button over the whole screen.
    GameObject* game = CreateObject("Game");
    auto* clock = game->AddComponent<GameClock>();
    // The object was put together by hand and not made from a template, so it is awakened
    // explicitly.
    Engine::get().Awaken(game);
    int gameClicks = 0;
    auto tmpl = makeTemplate("GameCanvas", [&gameClicks](GameObject& o) {
        auto* r = o.AddComponent<UIRect>();
        // Filling the screen means that a touch anywhere would count as a game click if the ad let
        // it through.
        r->setFillScreen(true);
        o.AddComponent<Image>()->raycastTarget = true;
        o.AddComponent<Button>()->onClick.push_back([&gameClicks] { ++gameClicks; });
    });
    Instantiate(tmpl, {0, 0, 0});
    // A value other than 1 is needed here: it tells a scale that was put back from one merely set
    // to normal.
    Time::setTimeScale(0.5f);  // whatever the game had set
    frames(3);

    advance(241);
    m->showFullAds();
    ASSERT_TRUE(AdsSdk::isShowing());
    frames(1);
    // Read one frame after the ad came up; the 30 frames that follow must add nothing to it.
    float before = clock->seconds;
    UISystem& ui = Engine::get().ui();
    Vec2 middle{ui.screenSize.x / 2, ui.screenSize.y / 2};
    ui.pointerDown(1, middle);
    ui.pointerUp(1, middle);
    frames(30);
    EXPECT_EQ(gameClicks, 0) << "the touch went to the ad, not to the game";
    EXPECT_FLOAT_EQ(clock->seconds, before) << "no game time passes under the ad";
    EXPECT_EQ(Time::timeScale(), 0.0f);

    closeAd();
    EXPECT_EQ(Time::timeScale(), 0.5f) << "the time scale the game had comes back";
    frames(3);
    EXPECT_GT(clock->seconds, before);
    // The same touch as before, now counted. This proves that the earlier one missed the game
    // because of the ad and not because of its position.
    ui.pointerDown(1, middle);
    ui.pointerUp(1, middle);
    frames(1);
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdsDisplayTest, TheAdStaysOverASceneLoadAndKeepsTheNewSceneStill) {
    AdsManager* m = configured(kAdMobReply);
    ASSERT_TRUE(waitAdMobLoaded(m));
    // A bare scene with one object is enough, since the test is about what outlives the change of
    // scene.
    Engine::get().RegisterScene("Test Next", [](const std::string&) { CreateObject("Next"); });
    advance(241);
    // As the results screen does: ask for an ad, then load the next scene.
    m->showFullAds();
    Engine::get().LoadScene("Test Next");
    frames(1);
    // The new scene sets the game going, as a battle scene's start may.
    Time::setTimeScale(1);
    // The ad must overrule a scale set while it is up, yet remember it: two frames later the scale
    // is 0 again, and closing gives back the 1.
    frames(2);
    EXPECT_TRUE(AdsSdk::isShowing());
    EXPECT_NE(FindByName("AdCloseButton"), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    closeAd();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// ---------------------------------------------------------------- rewarded video

TEST_F(AdsDisplayTest, RewardedVideoReloadsAtOnceWhenClosed) {
    AdsManager* m = configured(kAdMobReply, true);
    // The rewarded video is one shared object of the SDK, unlike the interstitials, which the
    // manager replaces for each load.
    ASSERT_EQ(m->rewardBasedVideo, &AdMob::RewardBasedVideoAd::Instance());
    EXPECT_FALSE(m->isHaveReward());
    ASSERT_TRUE(runUntil([m] { return m->isHaveReward(); }));

    int rewarded = 0;
    m->rewardBasedVideo->OnAdRewarded.subscribe([&](AdMob::RewardBasedVideoAd*, const AdMob::Reward&) { ++rewarded; });
    // No advance() comes before this: the interval between interstitials does not hold back a
    // rewarded video.
    m->showRewardAdsVideo();
    EXPECT_TRUE(AdsSdk::isShowing());
    EXPECT_FALSE(m->isHaveReward());
    closeAd();
    EXPECT_EQ(rewarded, 1);
    ASSERT_TRUE(runUntil([m] { return m->isHaveReward(); })) << "the close handler starts the next load";
}

TEST_F(AdsDisplayTest, RewardedVideoFailureIsIgnoredUntilTheNextShowRequest) {
    AdsSdk::setLoadFailure("No fill");
    AdsManager* m = configured(kAdMobReply, true);
    runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(m->isHaveReward());
    EXPECT_EQ(takeLog().find("No fill"), std::string::npos);
    AdsSdk::setLoadFailure("");
    // The request finds no video and starts a load without showing anything, so the player has to
    // ask again once it is ready.
    m->showRewardAdsVideo();
    EXPECT_FALSE(AdsSdk::isShowing()) << "nothing loaded: the request starts a load";
    ASSERT_TRUE(runUntil([m] { return m->isHaveReward(); }));
}

TEST_F(AdsDisplayTest, RewardedVideoDisabledDoesNothing) {
    AdsManager* m = configured(kAdMobReply, false);
    m->showRewardAdsVideo();
    frames(5);
    EXPECT_FALSE(AdsSdk::isShowing());
    EXPECT_FALSE(m->isHaveReward());
}

TEST_F(AdsDisplayTest, AGoneManagerHearsNoMoreOfTheSdk) {
    AdsManager* m = configured(kAudienceReply, true);
    // The manager's one subscription sits on an object that outlives it, so it has to be taken
    // back when the manager goes, or closing a video would call into a destroyed manager.
    EXPECT_EQ(AdMob::RewardBasedVideoAd::Instance().OnAdClosed.size(), 1u);
    // Gone while both loads run: their completions must not reach it.
    Destroy(m->gameObject());
    frames(1);
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_EQ(AdMob::RewardBasedVideoAd::Instance().OnAdClosed.size(), 0u);
    // Taking the log here also clears it for the last check, which must find no completion written
    // after the manager's end.
    EXPECT_NE(takeLog().find("InterstitialAdTest was destroyed!\n"), std::string::npos);
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(takeLog().find("Interstitial ad loaded."), std::string::npos);
}

// ---------------------------------------------------------------- the SDK stand-in itself

TEST_F(ServicesTest, ALoadTakesItsFillTimeOfUnscaledFramesWhetherOrNotTheGameRuns) {
    // At 30 frames a second 0.5 s is 15 frames, so the checks fall on either side: 14 frames are
    // about 0.467 s and 16 about 0.533 s.
    AdsSdk::setLoadSeconds(0.5);
    Time::setTimeScale(0);  // a paused game: ads load all the same
    AdMob::InterstitialAd admob("unit");
    admob.LoadAd(AdMob::AdRequest::Default());
    // This ad gets its callback but is never registered with a game object, and so its completed
    // load must stay unheard.
    AudienceNetwork::InterstitialAd unregistered("placement");
    int unregisteredCalls = 0;
    unregistered.InterstitialAdDidLoad = [&] { ++unregisteredCalls; };
    unregistered.LoadAd();
    EXPECT_FALSE(admob.IsLoaded());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker has answered by now
    EXPECT_FALSE(admob.IsLoaded()) << "a completion reaches the game only between frames";
    frames(14);
    EXPECT_FALSE(admob.IsLoaded()) << "14 frames are less than 0.5 s";
    frames(2);
    EXPECT_TRUE(admob.IsLoaded());
    EXPECT_EQ(unregisteredCalls, 0) << "callbacks need a registered object";

    admob.Destroy();
    EXPECT_FALSE(admob.IsLoaded());
    admob.Show();
    EXPECT_FALSE(AdsSdk::isShowing()) << "a released ad shows nothing";
}

TEST_F(AdsDisplayTest, TheRunClockCountsTheIntervalInFrames) {
    // Puts the clock of the engine's frames in place of the one that advance() moves, so here only
    // frames() brings the interval nearer.
    AdsManager::now = AdsManager::runClock();
    AdsManager* m = configured(R"({"percentFb":0,"delay":2})");
    ASSERT_TRUE(waitAdMobLoaded(m));
    // However fast the frames ran in real time, only the frames' time counts.
    double since = Engine::get().realTime;
    // Runs up to 1.9 s, just short of the delay of 2. If 0.1 s had already gone by, that is 1.8 *
    // 30 = 54 frames. The cast drops less than one frame, and the 6 frames further down add 0.2 s,
    // which is enough to pass 2 s either way.
    frames(static_cast<int>((1.9 - since) * 30));
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing());
    frames(6);
    m->showFullAds();
    EXPECT_TRUE(AdsSdk::isShowing());
}

TEST_F(AdsDisplayTest, RepeatableRunsSeeTheReplyAndTheLoadOnFixedFrames) {
    server.setBody(R"({"percentFb":0,"delay":1})");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Each round starts from a reset engine and SDK, so the same frame counts have to hold all
        // three times.
        Engine::get().Reset();
        AdsSdk::reset();
        makeServicesRepeatable();
        AdsManager* m = makeManager(server.port());
        frames(1);
        ASSERT_TRUE(m->config.has_value()) << "the reply is applied in the manager's first step";
        // The load is requested in frame 1, so this reaches 14 frames after it and the next two
        // make 16, past the 15 that 0.5 s takes.
        frames(14);
        EXPECT_FALSE(m->interstitial->IsLoaded());
        frames(2);
        EXPECT_TRUE(m->interstitial->IsLoaded()) << "0.5 s of frames after the request";
        m->showFullAds();
        EXPECT_FALSE(AdsSdk::isShowing()) << "0.53 s of frames is not yet the 1 s interval";
        // 1 + 14 + 2 + 16 = 33 frames, or 1.1 s, which is over the 1 s interval.
        frames(16);
        m->showFullAds();
        EXPECT_TRUE(AdsSdk::isShowing());
    }
}
