// The level-progress event sender: the social SDK's initialisation, the event of each stage band,
// the hide-game callback, and the events file.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/time.h"
#include "services/fb_lock_manager.h"
#include "tests/services_support.h"

namespace fs = std::filesystem;

namespace {
FBLockManager* makeSender() {
    GameObject* o = Instantiate(fbLockManagerTemplate(), {0, 0, 0});
    return o->GetComponent<FBLockManager>();
}

// A file that is missing or cannot be opened gives an empty list, so a count of 0 covers both "no
// file" and "nothing written".
std::vector<std::string> readLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

// Each test gets a store in a real folder, because the events file goes where the store is: with a
// memory-only store its path is empty.
class FBLockManagerTest : public ServicesTest {
protected:
    std::string folder;
    void SetUp() override {
        ServicesTest::SetUp();
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder = (fs::path(::testing::TempDir()) / ("brigfort-events-" + std::to_string(::getpid()))).string();
        fs::remove_all(folder);
        Store::open(folder);
    }
    void TearDown() override {
        // The store is closed before its folder goes, then reopened in memory only, so nothing is
        // saved to the removed folder afterwards.
        Store::close();
        Store::open("");
        fs::remove_all(folder);
        ServicesTest::TearDown();
    }
};

TEST_F(FBLockManagerTest, InitialisationCompletesOnALaterFrameAndReportsActivation) {
    // Starts from a rate other than 40, so the check below proves that creating the sender changed
    // it.
    Time::setTargetFrameRate(30);
    FBLockManager* fb = makeSender();
    EXPECT_EQ(FBLockManager::instance, fb);
    EXPECT_EQ(Time::targetFrameRate(), 40);
    EXPECT_TRUE(fb->gameObject()->persistent());
    EXPECT_FALSE(SocialSdk::IsInitialized()) << "not before a later frame";
    fb->logEventGameLv1();  // dropped, not queued
    frames(1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::activationCount(), 1);
    // Further frames must not report the activation again.
    frames(3);
    EXPECT_EQ(SocialSdk::activationCount(), 1);
    EXPECT_EQ(readLines(SocialSdk::eventsFile()).size(), 0u) << "the early event was dropped";

    // With the SDK already up, a new sender (after the first is gone) only reports activation.
    Engine::get().Reset();
    // The SDK's state outlives the engine reset, so the count goes from 1 to 2 at creation,
    // without a frame being run.
    makeSender();
    EXPECT_EQ(SocialSdk::activationCount(), 2);
}

TEST_F(FBLockManagerTest, EachStageBandSendsItsEvent) {
    FBLockManager* fb = makeSender();
    frames(1);
    ASSERT_TRUE(SocialSdk::IsInitialized());
    // Empties the log of the start-up lines, so the text taken after the sends holds only what
    // they wrote.
    takeLog();
    using Op = void (FBLockManager::*)();
    const Op ops[] = {&FBLockManager::logEventGameLv1,  &FBLockManager::logEventGameLv2,  &FBLockManager::logEventGameLv3,
                      &FBLockManager::logEventGameLv4,  &FBLockManager::logEventGameLv5,  &FBLockManager::logEventGameLv6,
                      &FBLockManager::logEventGameLv7,  &FBLockManager::logEventGameLv8,  &FBLockManager::logEventGameLv9,
                      &FBLockManager::logEventGameLv10, &FBLockManager::logEventGameLv11, &FBLockManager::logEventGameLv12,
                      &FBLockManager::logEventGameLv13, &FBLockManager::logEventGameLv14, &FBLockManager::logEventGameLv15,
                      &FBLockManager::logEventGameLv16, &FBLockManager::logEventGameLv17};
    const char* names[] = {"PlayLevel:1-5",   "PlayLevel:5-10",  "PlayLevel:10-15", "PlayLevel:15-20", "PlayLevel:20-25",
                           "PlayLevel:25-30", "PlayLevel:30-35", "PlayLevel:35-40", "PlayLevel:40-45", "PlayLevel:45-50",
                           "PlayLevel:50-55", "PlayLevel:55-60", "PlayLevel:60-65", "PlayLevel:65-70", "PlayLevel:70-75",
                           "PlayLevel:75-80", "PlayLevel:80-85"};
    for (const Op& op : ops) (fb->*op)();
    // The same events reach the scene by operation name.
    fb->CallOperation("logEventGameLv17");

    std::vector<std::string> lines = readLines(SocialSdk::eventsFile());
    // 17 direct calls and one by operation name, in the order they were sent.
    ASSERT_EQ(lines.size(), 18u);
    std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    std::string log = takeLog();
    for (std::size_t i = 0; i < 18; ++i) {
        // Line i belongs to ops[i]; the last line, i = 17, is the call by name and repeats the
        // name at index 16.
        const char* name = names[i < 17 ? i : 16];
        SCOPED_TRACE(name);
        // With exceptions off, a malformed line gives a discarded value, which the object check
        // below turns into a failure showing the line.
        auto doc = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_TRUE(doc.is_object()) << lines[i];
        EXPECT_EQ(doc.size(), 2u);
        EXPECT_EQ(doc.value("event", ""), name);
        EXPECT_TRUE(std::regex_match(doc.value("time", ""), iso)) << lines[i];
        EXPECT_NE(log.find(std::string("Social SDK: app event ") + name + "\n"), std::string::npos);
    }
    // Checked on the raw text, since the parsed object sorts its keys and no longer shows the
    // order they were written in.
    EXPECT_EQ(lines[0].rfind("{\"time\":", 0), 0u) << "time first, then the event";
}

TEST_F(FBLockManagerTest, AFailedInitialisationIsLoggedAndDropsEveryEvent) {
    // Set before the sender is made, so that its own initialisation is the one that fails.
    SocialSdk::setFailInit(true);
    FBLockManager* fb = makeSender();
    frames(2);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    std::string log = takeLog();
    EXPECT_EQ(log, "Failed to Initialize the Facebook SDK\n");
    fb->logEventGameLv3();
    fb->logEventGameLv17();
    frames(2);
    EXPECT_EQ(takeLog(), "");
    EXPECT_FALSE(fs::exists(SocialSdk::eventsFile()));
    EXPECT_EQ(SocialSdk::activationCount(), 0);
}

TEST_F(FBLockManagerTest, TheHideGameCallbackStopsAndRestartsGameTime) {
    makeSender();
    frames(1);
    SocialSdk::setGameShown(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    double t = Time::time();
    frames(10);
    // Exact equality holds because a time scale of 0 adds nothing in any of the ten frames.
    EXPECT_EQ(Time::time(), t);
    // Shown again: the game runs, even if the player had paused it (the pause works the same way).
    SocialSdk::setGameShown(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Stands for the player's pause: no hide comes before the next call, yet it still sets the
    // scale to 1.
    Time::setTimeScale(0);
    SocialSdk::setGameShown(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FBLockManagerTest, ASecondSenderEndsItselfAtCreation) {
    FBLockManager* first = makeSender();
    frames(1);
    // Undoes the 40 set by the first sender; a second one that got as far as setting the rate
    // would show up below.
    Time::setTargetFrameRate(30);
    GameObject* second = Instantiate(fbLockManagerTemplate(), {0, 0, 0});
    // Already marked destroyed when Instantiate returns, with no frame in between.
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_EQ(FBLockManager::instance, first);
    EXPECT_EQ(Time::targetFrameRate(), 30);
    EXPECT_EQ(SocialSdk::activationCount(), 1);
    // The first keeps sending.
    first->logEventGameLv2();
    EXPECT_EQ(readLines(SocialSdk::eventsFile()).size(), 1u);
}

TEST_F(FBLockManagerTest, AMemoryOnlyStoreWritesNoFile) {
    // Replaces the folder store from SetUp; the folder itself stays, so the last check can look
    // for a stray file in it.
    Store::close();
    Store::open("");
    EXPECT_EQ(SocialSdk::eventsFile(), "");
    FBLockManager* fb = makeSender();
    frames(1);
    fb->logEventGameLv5();
    EXPECT_NE(takeLog().find("Social SDK: app event PlayLevel:20-25\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "events.jsonl"));
}
