// The saved progress store: round trip, absent keys, a corrupt file, and a file that survives a
// process killed in the middle of writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/log.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {
fs::path freshFolder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("brigfort-store-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
}  // namespace

TEST(Store, RoundTripThroughTheFile) {
    fs::path dir = freshFolder("roundtrip");
    Store::open(dir.string());
    PlayerPrefs::SetInt("level picked", 3);
    PlayerPrefs::SetInt("countRun", -10);
    PlayerPrefs::SetString("isGameSuccess", "TRUE");
    PlayerPrefs::SetInt("level picked", 4);  // a write replaces
    Store::close();
    auto j = nlohmann::json::parse(readFile(dir / "progress.json"));
    EXPECT_EQ(j["ints"]["level picked"], 4);
    EXPECT_EQ(j["strings"]["isGameSuccess"], "TRUE");
    Store::clearMemory();
    Store::open(dir.string());
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("countRun"), -10);
    EXPECT_EQ(PlayerPrefs::GetString("isGameSuccess"), "TRUE");
    Store::open("");
    fs::remove_all(dir);
}

TEST(Store, AbsentKeysReadZeroOrEmptyAndKeysAreExact) {
    Store::open("");
    PlayerPrefs::SetInt("level picked", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("level  picked"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Level picked"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("countRun", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("isGameSuccess"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 9);
}

TEST(Store, WritesReachTheDiskSoonAfterTheyAreMade) {
    fs::path dir = freshFolder("soon");
    Store::open(dir.string());
    Store::tick(10.0);
    PlayerPrefs::SetInt("score", 1200);
    Store::tick(10.1);
    EXPECT_FALSE(fs::exists(dir / "progress.json"));  // not at once …
    Store::tick(10.6);
    ASSERT_TRUE(fs::exists(dir / "progress.json"));  // … but well within a second
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["score"], 1200);
    Store::open("");
    fs::remove_all(dir);
}

TEST(Store, UnreadableFileIsMovedAsideAndTheGameStartsEmpty) {
    const std::string cases[] = {
        "not json at all",
        "{\"ints\": {\"level picked\": 3}",       // truncated
        "[1, 2, 3]",                              // not an object
        "{\"ints\": {\"level picked\": \"3\"}}",  // wrong type
        "{\"ints\": {\"score\": 99999999999}}",   // beyond 32 bits
        "{\"strings\": {\"isGameSuccess\": 1}}",
        "{\"ints\": []}",
    };
    for (const std::string& text : cases) {
        fs::path dir = freshFolder("corrupt");
        { std::ofstream(dir / "progress.json") << text; }
        Debug::beginCapture();
        Store::open(dir.string());
        std::string log = Debug::endCapture();
        EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 0) << text;
        EXPECT_TRUE(fs::exists(dir / "progress.json.broken")) << text;
        EXPECT_EQ(readFile(dir / "progress.json.broken"), text);
        EXPECT_NE(log.find("could not be read"), std::string::npos) << text;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one plain line: " << log;
        PlayerPrefs::SetInt("level picked", 2);
        Store::close();
        EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["level picked"], 2);
        Store::open("");
        fs::remove_all(dir);
    }
}

// A child process writes the store over and over; it is killed at random moments. The file left
// behind is always a whole store, the old one or the new one.
TEST(Store, KilledWhileWritingLeavesTheOldFileOrTheNew) {
    fs::path dir = freshFolder("kill");
    std::string file = (dir / "progress.json").string();
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::map<std::string, std::int32_t> ints;
            std::map<std::string, std::string> strings;
            for (int i = 0;; ++i) {
                ints["level" + std::to_string(i % 85 + 1)] = i;
                strings["isGameSuccess"] = std::string(static_cast<std::size_t>(i % 500), i % 2 ? 'T' : 'F');
                Store::writeFile(file, ints, strings);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + round * 7));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!fs::exists(file)) continue;  // killed before the first rename
        auto j = nlohmann::json::parse(readFile(file), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        EXPECT_TRUE(j["ints"].is_object());
        EXPECT_TRUE(j["strings"]["isGameSuccess"].is_string());
    }
    fs::remove_all(dir);
}

TEST(Store, TheAfterWriteHookRunsOncePerWriteToDiskAndNotDuringAScratchPeriod) {
    fs::path dir = freshFolder("hook");
    int calls = 0;
    Store::setAfterWrite([&] { ++calls; });
    Store::open(dir.string());
    PlayerPrefs::SetInt("score", 1);
    PlayerPrefs::SetInt("score", 2);
    PlayerPrefs::Save();
    EXPECT_EQ(calls, 1);
    PlayerPrefs::Save();  // nothing new to write
    EXPECT_EQ(calls, 1);
    Store::beginScratch();
    PlayerPrefs::SetInt("score", 3);
    PlayerPrefs::Save();
    EXPECT_EQ(calls, 1);
    Store::endScratch();
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 2);
    Store::setAfterWrite(nullptr);
    Store::open("");
    fs::remove_all(dir);
}
