// The ads configuration fetch against real servers on the loopback address, the reply as the
// manager takes it, the network choice, and the app-wide objects.
#include <chrono>
#include <iterator>
#include <set>
#include <string>

#include "platform/time.h"
#include "services/build_settings.h"
#include "services/fb_lock_manager.h"
#include "tests/services_support.h"

namespace {
// It carries the six ids, both numbers and a key the tests read nowhere, so a test that gets a
// configuration from it also shows that an extra key does no harm. Its delay of 120 differs from
// the manager's default of 240, so a value that was read can be told from one left alone.
const std::string kFullReply =
    R"({"idFullAdmobAndroid":"admob-a","idFullFbAndroid":"fb-a","idRewardAndroid":"reward-a",)"
    R"("idFullAdmobIos":"admob-i","idFullFbIos":"fb-i","idRewardIos":"reward-i","percentFb":30,"delay":120,)"
    R"("somethingNew":[1,2,3]})";

// The rewarded-video object, once the manager has taken it.
bool rewardedLoading(AdsManager* m) { return m->rewardBasedVideo != nullptr; }
}  // namespace

// ---------------------------------------------------------------- the request and a good reply

TEST_F(ServicesTest, GoodReplyIsLoggedReadAndStartsAnAdMobInterstitial) {
    // The constructor returns once the server is running, so the manager's request cannot come too
    // early and be refused.
    LocalConfigServer server(kFullReply);
    AdsManager* m = fetchFrom(server.port());

    EXPECT_EQ(server.lastPath(), "/game_config");
    // makeManager sets idPackage to com.pelvane.brigfort, yet test mode asks with the fixed id
    // com.abc.
    EXPECT_EQ(server.lastQuery(), "id=com.abc");
    EXPECT_NE(takeLog().find(kFullReply + "\n"), std::string::npos) << "the body is logged unchanged";
    ASSERT_TRUE(m->config.has_value());
    EXPECT_EQ(m->config->idFullAdmobAndroid, "admob-a");
    EXPECT_EQ(m->config->idFullFbAndroid, "fb-a");
    EXPECT_EQ(m->config->idRewardAndroid, "reward-a");
    EXPECT_EQ(m->config->idFullAdmobIos, "admob-i");
    EXPECT_EQ(m->config->idFullFbIos, "fb-i");
    EXPECT_EQ(m->config->idRewardIos, "reward-i");
    EXPECT_EQ(m->config->percentFb, 30);
    // The reply's delay becomes the interval between ads, in place of the default 240.
    EXPECT_EQ(m->timeBetweenShowAds, 120);
    // r = 99 is not below 30: AdMob, with the Android id, and only AdMob.
    ASSERT_NE(m->interstitial, nullptr);
    EXPECT_EQ(m->interstitial->adUnitId(), "admob-a");
    EXPECT_EQ(m->interstitialFb, nullptr);
    EXPECT_FALSE(rewardedLoading(m)) << "rewarded video stays off unless enabled";
}

TEST_F(ServicesTest, ServerModeSendsIdAndOsUnescapedAndOsPicksTheIds) {
    // The middle case shows that the match on os is exact: "Android" with a capital gets the iOS
    // id, just as "ios" does.
    struct Case { std::string os; std::string expectedAdmobId; };
    for (const Case& c : {Case{"android", "admob-a"}, Case{"Android", "admob-i"}, Case{"ios", "admob-i"}}) {
        SCOPED_TRACE(c.os);
        LocalConfigServer server(kFullReply);
        // The settings go in through the configure callback, because the manager that fetchFrom
        // returns has already ended its fetch and would take them too late.
        AdsManager* m = fetchFrom(server.port(), [&](AdsManager& a) {
            a.isTesting = false;
            a.os = c.os;
            a.serverUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/adsserver-v3/game_config";
        });
        EXPECT_EQ(server.lastPath(), "/adsserver-v3/game_config");
        // The server rebuilds this text from the parsed parameters, which httplib keeps sorted by
        // name, so id stands before os whatever their order in the address.
        EXPECT_EQ(server.lastQuery(), "id=com.pelvane.brigfort&os=" + c.os);
        ASSERT_NE(m->interstitial, nullptr);
        EXPECT_EQ(m->interstitial->adUnitId(), c.expectedAdmobId);
        // Without the reset the manager of this round would still be there, and the next one would
        // end itself as a second copy.
        Engine::get().Reset();
    }
}

TEST_F(ServicesTest, TestModeIgnoresServerUrlAndDefaultsAreTheBuildSettings) {
    LocalConfigServer server(kFullReply);
    // The configured address points at another port, so a manager that used it would leave the
    // count below at 0 and have no configuration.
    AdsManager* m = fetchFrom(server.port(), [](AdsManager& a) { a.serverUrl = "http://127.0.0.1:1/elsewhere"; });
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(m->config.has_value());
    EXPECT_EQ(m->configAddress(), "http://127.0.0.1:" + std::to_string(server.port()) + "/game_config?id=com.abc");

    // Made directly rather than by makeManager, so its fields still hold the defaults of the
    // class.
    AdsManager plain;
    EXPECT_TRUE(plain.isTesting);
    EXPECT_EQ(plain.os, "android");
    EXPECT_EQ(plain.timeBetweenShowAds, 240);
    EXPECT_EQ(plain.serverUrl, std::string(BRIGFORT_ADS_HOST).empty() ? std::string()
                                   : "http://" BRIGFORT_ADS_HOST ":8080/adsserver-v3/game_config");
    // testPort is shared by the managers and still holds the port of the server above. TearDown
    // puts the saved value back.
    AdsManager::testPort = 8080;
    EXPECT_EQ(plain.configAddress(), "http://127.0.0.1:8080/game_config?id=com.abc");
}

TEST_F(ServicesTest, ReleaseBuildWithoutAServerAsksNothingAndStaysWithoutAds) {
    // The server listens on the test port although no request is expected: a manager that fell
    // back to the test address would be counted here.
    LocalConfigServer server(kFullReply);
    AdsManager* m = fetchFrom(server.port(), [](AdsManager& a) {
        a.isTesting = false;
        a.serverUrl.clear();
    });
    // With no address the fetch must still be reported as ended, or fetchFrom would run into its
    // time limit.
    EXPECT_EQ(m->configAddress(), "");
    EXPECT_EQ(server.requests(), 0) << "not even the test address is asked";
    EXPECT_FALSE(m->config.has_value());
    EXPECT_EQ(m->interstitial, nullptr);
    EXPECT_EQ(m->interstitialFb, nullptr);
    EXPECT_EQ(takeLog(), "") << "silent, as a failed fetch";
}

TEST_F(ServicesTest, OnlyPercentAndDelayGiveAnAdMobRequestWithAnEmptyId) {
    // With percentFb 0 the draw of 99 is not below it, so AdMob is chosen. The absent id reaches
    // the ad object as empty text and does not stop the request.
    LocalConfigServer server(R"({"percentFb":0,"delay":120})");
    AdsManager* m = fetchFrom(server.port());
    EXPECT_EQ(m->timeBetweenShowAds, 120);
    ASSERT_NE(m->interstitial, nullptr);
    EXPECT_EQ(m->interstitial->adUnitId(), "");
}

// ---------------------------------------------------------------- missing keys and wrong types

TEST_F(ServicesTest, EachMissingKeyLeavesItsFieldAbsentOrZero) {
    const char* keys[] = {"idFullAdmobAndroid", "idFullFbAndroid", "idRewardAndroid", "idFullAdmobIos",
                          "idFullFbIos",        "idRewardIos",     "percentFb",       "delay"};
    LocalConfigServer server;
    for (const char* missing : keys) {
        SCOPED_TRACE(missing);
        // Parsed afresh in each round, so that exactly one key is missing and the other seven must
        // still be read.
        auto doc = nlohmann::json::parse(kFullReply);
        doc.erase(missing);
        server.setBody(doc.dump());
        AdsManager* m = fetchFrom(server.port());
        ASSERT_TRUE(m->config.has_value());
        // This refers to the manager's own configuration, so the checks through it have to come
        // before the reset that ends the round.
        const AdConfig& c = *m->config;
        std::string k = missing;
        EXPECT_EQ(c.idFullAdmobAndroid.has_value(), k != "idFullAdmobAndroid");
        EXPECT_EQ(c.idFullFbAndroid.has_value(), k != "idFullFbAndroid");
        EXPECT_EQ(c.idRewardAndroid.has_value(), k != "idRewardAndroid");
        EXPECT_EQ(c.idFullAdmobIos.has_value(), k != "idFullAdmobIos");
        EXPECT_EQ(c.idFullFbIos.has_value(), k != "idFullFbIos");
        EXPECT_EQ(c.idRewardIos.has_value(), k != "idRewardIos");
        // The ids are optional values and can be absent, while the two numbers are plain integers,
        // for which a missing key reads as 0.
        EXPECT_EQ(c.percentFb, k == "percentFb" ? 0 : 30);
        EXPECT_EQ(c.delay, k == "delay" ? 0 : 120);
        // A missing delay gives an interval of 0.
        EXPECT_EQ(m->timeBetweenShowAds, k == "delay" ? 0 : 120);
        Engine::get().Reset();
    }
}

TEST_F(ServicesTest, KeysOfTheWrongTypeCountAsMissing) {
    // idRewardIos is the one good key: it must still be read, which shows that a wrong type costs
    // only its own field and not the whole reply.
    LocalConfigServer server(
        R"({"idFullAdmobAndroid":42,"idFullFbAndroid":null,"idRewardAndroid":["x"],"idFullAdmobIos":{"a":1},)"
        R"("idFullFbIos":true,"idRewardIos":"ok","percentFb":"100","delay":12.5})");
    AdsManager* m = fetchFrom(server.port());
    ASSERT_TRUE(m->config.has_value());
    EXPECT_FALSE(m->config->idFullAdmobAndroid);
    EXPECT_FALSE(m->config->idFullFbAndroid);
    EXPECT_FALSE(m->config->idRewardAndroid);
    EXPECT_FALSE(m->config->idFullAdmobIos);
    EXPECT_FALSE(m->config->idFullFbIos);
    EXPECT_EQ(m->config->idRewardIos, "ok");
    EXPECT_EQ(m->config->percentFb, 0) << "a percentage given as text is not a number";
    EXPECT_EQ(m->timeBetweenShowAds, 0) << "a fractional delay is not an integer";
    // Had the text "100" been taken as a number, the draw of 99 would be below it and this pointer
    // would be null.
    EXPECT_NE(m->interstitial, nullptr) << "percentFb 0: AdMob";
}

// The pacing and the network choice read from whole numbers written as decimals, through the manager.
TEST_F(ServicesTest, ADelayWrittenAsADecimalStillPacesTheInterstitials) {
    struct Case { const char* body; int interval; bool audience; };
    // A decimal counts only if it is whole: 240.0 is read as 240, but 240.5 gives 0 and is not cut
    // to 240. In the last case 100.5 gives 0 too, and 99 is not below 0, so AdMob is chosen; cut
    // to 100 it would have chosen the other network.
    const Case cases[] = {{R"({"percentFb":100.0,"delay":240.0})", 240, true},
                          {R"({"percentFb":100,"delay":240.5})", 0, true},
                          {R"({"percentFb":100.5,"delay":240})", 240, false}};
    LocalConfigServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.setBody(c.body);
        AdsManager* m = fetchFrom(server.port());
        EXPECT_EQ(m->timeBetweenShowAds, c.interval);
        EXPECT_EQ(m->interstitialFb != nullptr, c.audience);
        Engine::get().Reset();
    }
}

TEST_F(ServicesTest, ABodyThatIsNotJsonIsLoggedAndRequestsNothing) {
    LocalConfigServer server("<html>gateway error</html>");
    AdsManager* m = fetchFrom(server.port());
    EXPECT_NE(takeLog().find("<html>gateway error</html>\n"), std::string::npos);
    EXPECT_FALSE(m->config.has_value());
    EXPECT_EQ(m->interstitial, nullptr);
    EXPECT_EQ(m->interstitialFb, nullptr);
    // The interval keeps its default here, unlike with a JSON reply that lacks the delay, which
    // sets it to 0.
    EXPECT_EQ(m->timeBetweenShowAds, 240);
    // 1000 seconds is well past the interval of 240, so the pacing cannot be what keeps the ad
    // from showing.
    advance(1000);
    m->showFullAds();
    EXPECT_FALSE(AdsSdk::isShowing());
}

// ---------------------------------------------------------------- failed requests

TEST_F(ServicesTest, FailedRequestsEndTheFetchSilentlyWithNoConfiguration) {
    // The body is a valid configuration, so the status alone must make this fetch fail.
    LocalConfigServer notFound("{\"delay\":1}", 404);
    LocalConfigServer huge;
    // Valid JSON, but far beyond the cap on the body's size.
    huge.setBody("{\"delay\":1,\"pad\":\"" + std::string(1 << 20, 'x') + "\"}");
    // A redirect to a good configuration is not followed.
    LocalConfigServer elsewhere(kFullReply);
    // The lambda runs on the server's thread and refers to `elsewhere`, which is declared first
    // and so destroyed last, after the destructor of `redirect` has joined that thread.
    RawServer redirect([&elsewhere](RawServer& s, int fd) {
        s.send(fd, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(elsewhere.port()) +
                       "/game_config?id=com.abc\r\nContent-Length: 0\r\n\r\n");
    });
    struct Case { const char* what; int port; };
    for (const Case& c : {Case{"refused connection", refusedPort()}, Case{"HTTP 404", notFound.port()},
                          Case{"huge body", huge.port()}, Case{"redirect", redirect.port()}}) {
        SCOPED_TRACE(c.what);
        // Empties the log, so that the check for silence sees this case alone.
        takeLog();
        AdsManager* m = fetchFrom(c.port);
        EXPECT_FALSE(m->config.has_value());
        EXPECT_EQ(m->interstitial, nullptr);
        EXPECT_EQ(m->interstitialFb, nullptr);
        EXPECT_EQ(takeLog(), "") << "nothing is logged";
        advance(1000);
        m->showFullAds();
        EXPECT_FALSE(AdsSdk::isShowing());
        Engine::get().Reset();
    }
    // The redirect's target would have given a good configuration, so a count of 0 shows that the
    // manager did not go there at all.
    EXPECT_EQ(elsewhere.requests(), 0);
}

TEST_F(ServicesTest, AServerThatNeverAnswersIsGivenUpWhileTheGameGoesOn) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    // The limits are shared by the managers and must be set before the manager is made, since its
    // fetch runs with them. TearDown restores them.
    AdsManager::fetchLimits.connectTimeout = std::chrono::milliseconds(300);
    AdsManager::fetchLimits.readTimeout = std::chrono::milliseconds(300);
    // makeManager and not fetchFrom, because the test runs the frames itself in order to time
    // them.
    AdsManager* m = makeManager(silent.port());

    auto began = std::chrono::steady_clock::now();
    double slowestFrame = 0;
    long framesRun = 0;
    // The bound of 5 seconds ends the loop even if the fetch does not, so the test then fails
    // below and does not hang.
    while (!m->configFetchEnded() && std::chrono::steady_clock::now() - began < std::chrono::seconds(5)) {
        auto t = std::chrono::steady_clock::now();
        Engine::get().Frame(1.0f / 30);
        slowestFrame = std::max(slowestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        ++framesRun;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_TRUE(m->configFetchEnded());
    EXPECT_LT(took, 2.0) << "the fetch gives up within its timeout";
    // A wait of 300 ms with pauses of 2 ms leaves room for up to about 150 frames, so 20 still
    // holds on a slow machine.
    EXPECT_GT(framesRun, 20) << "frames went on while the request waited";
    EXPECT_LT(slowestFrame, 0.25) << "no frame waited on the network (300 ms)";
    EXPECT_FALSE(m->config.has_value());
}

// ---------------------------------------------------------------- the network choice

TEST_F(ServicesTest, PercentFbChoosesTheNetworkByTheDraw) {
    struct Case { int percentFb; int r; bool audience; };
    // The rule is r < percentFb. At 50, a draw of 49 chooses Audience Network and 50 does not. As
    // draws start at 1, a percentage of 1 chooses as 0 does, and from 100 up the highest draw, 99,
    // is still below it.
    const Case cases[] = {{0, 1, false},  {0, 99, false},  {1, 1, false},   {1, 99, false},
                          {50, 1, true},  {50, 49, true},  {50, 50, false}, {50, 99, false},
                          {100, 1, true}, {100, 99, true}, {250, 99, true}};
    LocalConfigServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE("percentFb " + std::to_string(c.percentFb) + ", r " + std::to_string(c.r));
        server.setBody(R"({"idFullAdmobAndroid":"admob","idFullFbAndroid":"fb","delay":5,"percentFb":)" +
                       std::to_string(c.percentFb) + "}");
        // The function installed by SetUp reads this member when the manager draws, so it must be
        // set before the fetch.
        draw = c.r;
        AdsManager* m = fetchFrom(server.port());
        EXPECT_EQ(m->interstitialFb != nullptr, c.audience);
        EXPECT_EQ(m->interstitial != nullptr, !c.audience) << "only the chosen network's object exists";
        if (c.audience) {
            EXPECT_EQ(m->interstitialFb->placementId(), "fb");
        }
        Engine::get().Reset();
    }
}

TEST_F(ServicesTest, TheDrawIsTheGameRandomIntegerFromOneTo99) {
    useTheGamesDraw();
    // Every integer from 1 to 99 comes up, and nothing else.
    Random::seed(7);
    // A set is sorted, so its ends are the lowest and highest draw, and 99 different integers
    // between 1 and 99 leave no gap. 20000 draws make about 200 for each value.
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) seen.insert(AdsManager::drawPercent());
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 99);
    EXPECT_EQ(seen.size(), 99u);

    // It is the game's generator: a seed repeats the choice, and these seeds make both.
    LocalConfigServer server(R"({"percentFb":50})");
    int fbChosen = 0;
    const std::uint64_t seeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (std::uint64_t seed : seeds) {
        Random::seed(seed);
        // The upper bound is exclusive, so this gives 1 to 99. Seeding again afterwards lets the
        // manager draw the same number, which holds only while nothing else draws from the
        // generator before the choice.
        int r = Random::Range(1, 100);
        Random::seed(seed);
        AdsManager* m = fetchFrom(server.port());
        EXPECT_EQ(m->interstitialFb != nullptr, r < 50) << "seed " << seed << " draws " << r;
        fbChosen += m->interstitialFb != nullptr;
        Engine::get().Reset();
    }
    // A count strictly between 0 and 8 shows that both networks came up, so the loop has tested
    // both sides of the rule.
    EXPECT_GT(fbChosen, 0);
    EXPECT_LT(fbChosen, static_cast<int>(std::size(seeds)));
}

// ---------------------------------------------------------------- the app-wide objects

TEST_F(ServicesTest, AppObjectsSurviveSceneLoadsAndTheMenuCopiesEndThemselves) {
    LocalConfigServer server(kFullReply);
    // Set by hand, before createAppObjects, because the manager is not made by makeManager here.
    AdsManager::testPort = server.port();
    Engine& e = Engine::get();
    // A scene that carries one of each, as the main menu does.
    e.RegisterScene("Test Menu", [](const std::string&) {
        // This runs at each load of the menu, so a return to it makes another manager and another
        // lock manager beside the surviving ones.
        Instantiate(adsManagerTemplate(), {0, 0, 0});
        Instantiate(fbLockManagerTemplate(), {0, 0, 0});
    });
    e.RegisterScene("Test Other", [](const std::string&) { CreateObject("Something"); });

    createAppObjects();
    AdsManager* ads = AdsManager::Instance();
    FBLockManager* fb = FBLockManager::instance;
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(ads->gameObject()->name, "AdsManager");
    EXPECT_EQ(ads->idPackage, BuildSettings::packageId());
    EXPECT_EQ(ads->isTesting, BuildSettings::adsTesting());
    EXPECT_EQ(Time::targetFrameRate(), 40);

    e.LoadSceneNow("Test Menu");
    ASSERT_TRUE(runUntil([ads] { return ads->configFetchEnded(); }));
    // The loop moves the clock on by 4 x 10 = 40 seconds, so a last-shown time set again from the
    // clock would differ from this one.
    auto lastShown = ads->lastTimeShowAds;
    takeLog();
    Time::setTargetFrameRate(30);  // as the main menu does when it starts

    for (const char* scene : {"Test Other", "Test Menu", "Test Other", "Test Menu"}) {
        SCOPED_TRACE(scene);
        // The frames that follow let the load and the end of the copies take effect before the
        // objects are counted.
        e.LoadScene(scene);
        advance(10);
        frames(2);
        EXPECT_EQ(AdsManager::Instance(), ads);
        EXPECT_EQ(FBLockManager::instance, fb);
        EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
        EXPECT_EQ(FindObjectsOfType<FBLockManager>().size(), 1u);
        std::string log = takeLog();
        bool menu = std::string(scene) == "Test Menu";
        // Checked both ways: the message must come with the menu, where a copy ends itself, and
        // must be absent in the other scene, where it would mean that the surviving manager had
        // been destroyed.
        EXPECT_EQ(log.find("InterstitialAdTest was destroyed!") != std::string::npos, menu);
        // createAppObjects set 40, so a copy that set the target again before ending would change
        // the 30.
        EXPECT_EQ(Time::targetFrameRate(), 30) << "a copy that ends itself leaves the frame-rate target";
    }
    EXPECT_TRUE(ads->config.has_value()) << "the first manager keeps its configuration";
    EXPECT_EQ(ads->lastTimeShowAds, lastShown) << "and its last-shown time";
    // The menu was loaded three times, once before the loop and twice in it, so the copies must
    // have ended without a request of their own.
    EXPECT_EQ(server.requests(), 1) << "one fetch per run";
}
