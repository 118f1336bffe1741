// The saved progress store: round trip, absent keys, broken and unreadable files, a failing disk,
// and a file that survives a process killed in the middle of writing.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/file_path.h"
#include "platform/log.h"
#include "platform/store.h"
#include "fresh_folder.h"

namespace fs = std::filesystem;

namespace {
fs::path freshFolder(const std::string& name) { return freshTestFolder("store", name); }

std::string readFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A value nested `depth` deep: "[[[…]]]" or {"a":{"a":…{}}}.
std::string nested(std::size_t depth, bool objects = false) {
    std::string open = objects ? "{\"a\":" : "[", close = objects ? "}" : "]";
    std::string text;
    text.reserve(depth * (open.size() + 1));
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += objects ? "{}" : "[]";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

// The longest line of a log.
std::size_t longestLine(const std::string& log) {
    std::size_t longest = 0, start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) longest = std::max(longest, end - start);
    return longest;
}

// The backups of broken files in a folder.
std::vector<fs::path> backupsIn(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("progress.json.broken", 0) == 0) found.push_back(e.path());
    return found;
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

TEST(Store, AFileThatIsNoStoreAtAllIsMovedAsideAndTheGameStartsEmpty) {
    const std::string cases[] = {
        "not json at all",
        "{\"ints\": {\"level picked\": 3}",  // truncated
        "[1, 2, 3]",                         // not an object
        "",
        nested(1'000'000),                    // not an object, however deep
        nested(1'000'000).substr(0, 1'000'000) + "]",  // never closed
        "{\"ints\": {\"a\": 1,}}",            // what other readers refuse too
        "{'ints': {}}",
        "{\"ints\": {\"a\": 01}}",
        "{\"ints\": {\"a\": +1}}",
        "{\"ints\": {\"a\": NaN}}",
        "{\"strings\": {\"a\": \"\\ud800\"}}",  // half a surrogate pair
        "{\"strings\": {\"a\": \"\xff\"}}",      // not UTF-8
        "{\"strings\": {\"a\": \"tab\there\"}}",  // a raw control character
        "{\"ints\": {}} // note",
        "{\"ints\": {}} {}",
    };
    for (const std::string& text : cases) {
        fs::path dir = freshFolder("corrupt");
        { std::ofstream(dir / "progress.json") << text; }
        const std::string shown = Debug::excerpt(text, 40);
        Debug::BeginCapture();
        Store::open(dir.string());
        std::string log = Debug::EndCapture();
        EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 0) << shown;
        auto kept = backupsIn(dir);
        ASSERT_EQ(kept.size(), 1u) << shown;
        EXPECT_TRUE(readFile(kept[0]) == text) << shown;
        EXPECT_FALSE(fs::exists(dir / "progress.json")) << shown;
        EXPECT_NE(log.find("could not be read"), std::string::npos) << shown;
        EXPECT_NE(log.find(kept[0].string()), std::string::npos) << "names where it went: " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one plain line: " << log;
        PlayerPrefs::SetInt("level picked", 2);
        Store::close();
        EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["level picked"], 2);
        Store::open("");
        fs::remove_all(dir);
    }
}

// One value of the wrong kind costs that key only: the others are kept, the file as it was is
// kept aside, and the log names the key.
TEST(Store, AWrongValueDropsOnlyItsKey) {
    struct Case {
        std::string text;
        std::map<std::string, std::int32_t> ints;
        std::map<std::string, std::string> strings;
        std::vector<std::string> dropped;  // keys the log names; none means no backup either
    };
    const Case cases[] = {
        {R"({"ints": {"level picked": "3", "level unlock": 12}})", {{"level unlock", 12}}, {}, {"level picked"}},
        {R"({"ints": {"score": 99999999999, "countRun": -10}, "strings": {"isGameSuccess": "TRUE"}})",
         {{"countRun", -10}}, {{"isGameSuccess", "TRUE"}}, {"score"}},
        {R"({"ints": {"score": 40.0, "level 3": 2147483647.0, "level 4": -2147483648, "level 5": -0.0}})",
         {{"score", 40}, {"level 3", 2147483647}, {"level 4", -2147483648}, {"level 5", 0}}, {}, {}},
        {R"({"ints": {"a": 40.5, "b": 2147483648, "c": -2147483649, "d": 1e300, "e": true, "f": null, "g": 7}})",
         {{"g", 7}}, {}, {"a", "b", "c", "d", "e", "f"}},
        {R"({"ints": {"level picked": 5}, "strings": {"isGameSuccess": 1, "other": "ok"}})",
         {{"level picked", 5}}, {{"other", "ok"}}, {"isGameSuccess"}},
        {R"({"ints": [], "strings": {"isGameSuccess": "FALSE"}})", {}, {{"isGameSuccess", "FALSE"}}, {"ints"}},
        // A number too large for any reader drops its own key, as every other wrong value does.
        {R"({"ints":{"level unlock":10,"x":1e400},"strings":{}})", {{"level unlock", 10}}, {}, {"x"}},
        {R"({"ints":{"a":-1e400,"b":1e-400,"c":4e1,"d":1E+2,"e":0.25e1,"f":2147483647e0,"g":0e999999999999999999999}})",
         {{"c", 40}, {"d", 100}, {"f", 2147483647}, {"g", 0}}, {}, {"a", "b", "e"}},
        // However deep a value is nested, it is dropped as any wrong value, quoted cut short.
        {R"({"ints":{"level unlock":10,"deep":)" + nested(1'000'000) + R"(},"strings":{"title":"ok"}})",
         {{"level unlock", 10}}, {{"title", "ok"}}, {"deep"}},
        {R"({"strings":{"deep":)" + nested(1'000'000, true) + R"(,"kept":"yes"},"ints":{"score":5}})",
         {{"score", 5}}, {{"kept", "yes"}}, {"deep"}},
        {R"({"ints":{"score":5},"extra":)" + nested(1'000'000) + "}", {{"score", 5}}, {}, {"extra"}},
        {R"({"strings":)" + nested(1'000'000) + R"(,"ints":{"score":5}})", {{"score", 5}}, {}, {"strings"}},
        // What other writers may put in a file is read as they mean it.
        {"\xEF\xBB\xBF { \"ints\" : { \"a\\u00fc\" : 1 } ,\r\n\t\"strings\" : { \"s\" : \"\\ud83d\\ude00\\n\\/\" } } ",
         {{"a\xC3\xBC", 1}}, {{"s", "\xF0\x9F\x98\x80\n/"}}, {}},
    };
    for (const Case& c : cases) {
        fs::path dir = freshFolder("wrongvalue");
        { std::ofstream(dir / "progress.json") << c.text; }
        Debug::BeginCapture();
        Store::open(dir.string());
        std::string log = Debug::EndCapture();
        const std::string shown = Debug::excerpt(c.text, 80);
        EXPECT_EQ(Store::ints(), c.ints) << shown;
        EXPECT_EQ(Store::strings(), c.strings) << shown;
        EXPECT_LT(longestLine(log), 300u) << "values are quoted cut short: " << Debug::excerpt(log, 400);
        for (const std::string& key : c.dropped)
            EXPECT_NE(log.find("\"" + key + "\""), std::string::npos) << key << " named in: " << Debug::excerpt(log, 400);
        auto kept = backupsIn(dir);
        if (c.dropped.empty()) {
            EXPECT_TRUE(kept.empty()) << shown;
            EXPECT_EQ(log, "") << shown;
        } else {
            ASSERT_EQ(kept.size(), 1u) << shown;
            EXPECT_TRUE(readFile(kept[0]) == c.text) << shown;
        }
        PlayerPrefs::SetInt("added", 1);
        Store::close();
        auto j = nlohmann::json::parse(readFile(dir / "progress.json"));
        for (auto& [k, v] : c.ints) EXPECT_EQ(j["ints"][k], v) << k;
        for (auto& [k, v] : c.strings) EXPECT_EQ(j["strings"][k], v) << k;
        Store::open("");
        fs::remove_all(dir);
    }
}

// A file of 100,000 wrong values: the log names the first few and counts the rest; the one good
// key is kept.
TEST(Store, ManyWrongValuesAreCountedNotEachLogged) {
    fs::path dir = freshFolder("manybad");
    std::string text = R"({"ints": {"level unlock": 12)";
    for (int i = 0; i < 100'000; ++i) text += ",\"bad " + std::to_string(i) + "\": \"x\"";
    text += "}}";
    { std::ofstream(dir / "progress.json") << text; }
    Debug::BeginCapture();
    Store::open(dir.string());
    std::string log = Debug::EndCapture();
    EXPECT_EQ(Store::ints(), (std::map<std::string, std::int32_t>{{"level unlock", 12}}));
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 20) << Debug::excerpt(log, 600);
    EXPECT_NE(log.find("\"bad 0\""), std::string::npos) << Debug::excerpt(log, 600);
    EXPECT_NE(log.find("100000 in all"), std::string::npos) << Debug::excerpt(log, 600);
    EXPECT_EQ(backupsIn(dir).size(), 1u);
    Store::open("");
    fs::remove_all(dir);
}

// Keys and strings with quotes, escapes, letters beyond ASCII and bytes that are not UTF-8 are
// written so that the store, and any JSON reader, reads them back.
TEST(Store, OddKeysAndStringsComeBackAsWritten) {
    fs::path dir = freshFolder("odd");
    const std::map<std::string, std::int32_t> ints = {{"quo\"te", 1}, {"back\\slash", -2}, {"line\nbreak\t\x01", 3},
                                                      {"T\xC3\xBCr \xE2\x98\x83 \xE6\x88\xA6\xE8\xBB\x8A", 4}, {"", 5}};
    const std::map<std::string, std::string> strings = {{"s", "\"\\/\b\f\n\r\t\x7f"}, {"empty", ""}};
    Store::open(dir.string());
    for (auto& [k, v] : ints) PlayerPrefs::SetInt(k, v);
    for (auto& [k, v] : strings) PlayerPrefs::SetString(k, v);
    PlayerPrefs::SetString("broken", "a\xff\xfe");
    Store::close();
    auto j = nlohmann::json::parse(readFile(dir / "progress.json"));
    EXPECT_EQ(j["ints"].size(), ints.size());
    EXPECT_EQ(j["ints"]["quo\"te"], 1);
    EXPECT_EQ(j["strings"]["s"], strings.at("s"));
    Store::clearMemory();
    Debug::BeginCapture();
    Store::open(dir.string());
    EXPECT_EQ(Debug::EndCapture(), "");
    EXPECT_EQ(Store::ints(), ints);
    EXPECT_EQ(PlayerPrefs::GetString("s"), strings.at("s"));
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("broken"), "a\xEF\xBF\xBD\xEF\xBF\xBD") << "bytes that are not UTF-8 become U+FFFD";
    Store::open("");
    fs::remove_all(dir);
}

// Every broken file is kept, each under its own name; the five newest stay. A progress.json that
// is a folder is moved aside like any broken file, and saving goes on.
TEST(Store, BrokenFilesKeepTheFiveNewestBackups) {
    fs::path dir = freshFolder("backups");
    for (int n = 1; n <= 7; ++n) {
        { std::ofstream(dir / "progress.json") << "broken " << n; }
        Store::open(dir.string());
        std::set<std::string> texts;
        for (const fs::path& p : backupsIn(dir)) texts.insert(readFile(p));
        std::set<std::string> expected;
        for (int k = std::max(1, n - 4); k <= n; ++k) expected.insert("broken " + std::to_string(k));
        EXPECT_EQ(texts, expected) << "after broken file " << n;
    }
    fs::create_directories(dir / "progress.json" / "inside");
    { std::ofstream(dir / "progress.json" / "inside" / "note") << "kept"; }
    Debug::BeginCapture();
    Store::open(dir.string());
    std::string log = Debug::EndCapture();
    EXPECT_NE(log.find("could not be read"), std::string::npos) << log;
    auto kept = backupsIn(dir);
    EXPECT_EQ(kept.size(), 5u);
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const fs::path& p) { return readFile(p / "inside" / "note") == "kept"; }), 1)
        << "the folder is the newest backup";
    PlayerPrefs::SetInt("level picked", 6);
    Store::close();
    ASSERT_TRUE(fs::is_regular_file(dir / "progress.json"));
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["level picked"], 6);
    Store::open("");
    fs::remove_all(dir);
}

// Links, file permissions, the longest path and a limit on file sizes as POSIX systems have them.
#ifndef _WIN32
namespace {
// The game plays on in memory with a file it could not open: one log line, and the file, the
// folder and every later save leave it exactly as it was.
void expectLeftAlone(const fs::path& dir, const std::string& log, const std::function<void()>& checkFile) {
    EXPECT_NE(log.find("could not be opened"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "one plain line: " << log;
    PlayerPrefs::SetInt("level picked", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 4);
    Store::tick(100);
    Store::tick(200);
    PlayerPrefs::Save();
    Debug::BeginCapture();
    Store::close();
    EXPECT_EQ(Debug::EndCapture(), "") << "nothing more to say";
    checkFile();
    EXPECT_TRUE(backupsIn(dir).empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "progress.json.tmp")));
    Store::open("");
}
}  // namespace

// A link that leads round in a circle cannot be opened, by root either.
TEST(Store, AFileThatCannotBeOpenedIsNeverOverwritten) {
    fs::path dir = freshFolder("loop");
    fs::create_symlink("progress.json", dir / "progress.json");
    Debug::BeginCapture();
    Store::open(dir.string());
    std::string log = Debug::EndCapture();
    expectLeftAlone(dir, log, [&] {
        ASSERT_TRUE(fs::is_symlink(dir / "progress.json"));
        EXPECT_EQ(fs::read_symlink(dir / "progress.json"), "progress.json");
    });
    fs::remove_all(dir);
}

TEST(Store, AFileWithoutReadPermissionIsNeverOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    fs::path dir = freshFolder("noread");
    const std::string text = R"({"ints": {"level unlock": 30}, "strings": {}})";
    { std::ofstream(dir / "progress.json") << text; }
    fs::permissions(dir / "progress.json", fs::perms::none);
    Debug::BeginCapture();
    Store::open(dir.string());
    std::string log = Debug::EndCapture();
    expectLeftAlone(dir, log, [&] {
        fs::permissions(dir / "progress.json", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(dir / "progress.json"), text);
    });
    fs::remove_all(dir);
}

// A broken file that cannot be moved aside (here its backup's name is longer than a path may
// be) stays where it is, the game plays on in memory, and the log says only what happened.
TEST(Store, ABrokenFileThatCannotBeMovedAsideIsNeverOverwritten) {
    fs::path dir = fs::temp_directory_path() / ("brigfort-store-long-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::path deep = dir;
    const std::size_t target = PATH_MAX - 1 - std::string("/progress.json.tmp").size();
    while (deep.string().size() < target) {
        std::size_t left = target - deep.string().size();  // a name and its slash
        deep /= std::string(left > 250 ? 100 : left - 1, 'd');
    }
    ASSERT_EQ(deep.string().size(), target);
    fs::create_directories(deep);
    { std::ofstream(deep / "progress.json") << "broken"; }
    Debug::BeginCapture();
    Store::open(deep.string());
    std::string log = Debug::EndCapture();
    EXPECT_EQ(log.find("moved to"), std::string::npos) << "nothing moved: " << log;
    EXPECT_NE(log.find("could not be moved aside"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    PlayerPrefs::SetInt("level picked", 4);
    Store::close();
    EXPECT_EQ(readFile(deep / "progress.json"), "broken");
    Store::open("");
    fs::remove_all(dir);
}

namespace {
volatile std::sig_atomic_t g_tooLarge = 0;
void countTooLarge(int) { g_tooLarge = g_tooLarge + 1; }
}  // namespace

// A full disk: files may hold one byte at most, so each write of the store fails as on a full
// disk, and each attempt, stopped at its second byte, raises one SIGXFSZ, which counts it.
TEST(Store, AFullDiskIsRetriedRarelyLoggedOnceAndRecoveryIsLogged) {
    fs::path dir = freshFolder("full");
    Store::open(dir.string());
    Store::tick(0);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit tiny = before;
    tiny.rlim_cur = 1;
    g_tooLarge = 0;
    auto oldHandler = std::signal(SIGXFSZ, countTooLarge);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    Debug::BeginCapture();
    PlayerPrefs::SetInt("score", 700);
    double t = 0;
    for (; t < 3600; t += 1.0 / 30) Store::tick(t);
    std::string log = Debug::EndCapture();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    int attempts = g_tooLarge;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log.substr(0, 400);
    EXPECT_NE(log.find(std::strerror(EFBIG)), std::string::npos) << log.substr(0, 400);
    EXPECT_GE(attempts, 30) << "it keeps trying";
    EXPECT_LE(attempts, 120) << "but not every frame";
    EXPECT_FALSE(fs::exists(dir / "progress.json"));
    EXPECT_TRUE(fs::is_empty(dir)) << "no temporary file left";
    // Room again: the next attempt writes the file and says so once.
    Debug::BeginCapture();
    for (double end = t + 120; t < end; t += 1.0 / 30) Store::tick(t);
    log = Debug::EndCapture();
    ASSERT_TRUE(fs::exists(dir / "progress.json"));
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["score"], 700);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("written"), std::string::npos) << log;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
    Store::open("");
    fs::remove_all(dir);
}

#endif

// The save folder taken away while the game runs: one line, no partial file, and the progress
// reaches the disk once the folder is back.
TEST(Store, AMissingFolderIsLoggedOnceAndTheSaveFollowsWhenItIsBack) {
    fs::path dir = freshFolder("gone");
    Store::open(dir.string());
    Store::tick(0);
    fs::remove_all(dir);
    Debug::BeginCapture();
    PlayerPrefs::SetInt("level unlock", 9);
    double t = 0;
    for (; t < 600; t += 1.0 / 30) Store::tick(t);
    std::string log = Debug::EndCapture();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log.substr(0, 400);
    fs::create_directories(dir);
    for (double end = t + 120; t < end; t += 1.0 / 30) Store::tick(t);
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["level unlock"], 9);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
    Store::open("");
    fs::remove_all(dir);
}

namespace {
// Writes the store over and over until a thread of its own ends the process after `ms`, at
// whatever point the writes have reached, as a kill would.
[[noreturn]] void writeUntilEnded(const std::string& file, int ms) {
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::_Exit(3);
    }).detach();
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> strings;
    for (int i = 0;; ++i) {
        ints["level" + std::to_string(i % 85 + 1)] = i;
        strings["isGameSuccess"] = std::string(static_cast<std::size_t>(i % 500), i % 2 ? 'T' : 'F');
        Store::writeFile(file, ints, strings);
    }
}

// The folder of a test whose death tests write there: named once, by the test's own process, and
// handed on to the processes its death tests start, which on Windows run the test's body again.
fs::path folderSharedWithChildren(const std::string& name) {
    const std::string variable = "BRIGFORT_TEST_FOLDER_" + name;
    if (const char* inherited = std::getenv(variable.c_str())) return inherited;
    fs::path dir = freshFolder(name);
#ifdef _WIN32
    _putenv_s(variable.c_str(), dir.string().c_str());
#else
    ::setenv(variable.c_str(), dir.c_str(), 1);
#endif
    return dir;
}
}  // namespace

// A child process writes the store over and over and ends at a random moment. The file left
// behind is always a whole store, the old one or the new one. Each round starts with no file, so
// a round that finds one read what its own child wrote.
TEST(Store, KilledWhileWritingLeavesTheOldFileOrTheNew) {
    fs::path dir = folderSharedWithChildren("kill");
    std::string file = (dir / "progress.json").string();
    const int rounds = 12;
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
        fs::remove(file);
        EXPECT_EXIT(writeUntilEnded(file, 20 + round * 7), testing::ExitedWithCode(3), "");
        if (!fs::exists(file)) continue;  // ended before the first rename
        ++found;
        auto j = nlohmann::json::parse(readFile(file), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        ASSERT_TRUE(j["ints"].is_object()) << "round " << round;
        ASSERT_TRUE(j["strings"]["isGameSuccess"].is_string()) << "round " << round;
    }
    EXPECT_GT(found, rounds / 2) << "too few rounds wrote a file to look at";
    fs::remove_all(dir);
}

// A per-user folder named with letters beyond ASCII, as a user "Jürgen" has on Windows: the
// progress, its backup and every later save are in that folder, under its own name.
TEST(Store, AFolderNamedBeyondAsciiKeepsItsName) {
    fs::path base = freshFolder("utf8");
    const std::string name = "J\xC3\xBCrgen \xE6\x88\xA6\xE8\xBB\x8A";  // "Jürgen 戦車"
    const std::string folder = utf8Path(base / filePath(name));
    Store::open(folder);
    PlayerPrefs::SetInt("level unlock", 12);
    PlayerPrefs::Save();
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(base)) made.push_back(utf8Path(e.path().filename()));
    EXPECT_EQ(made, std::vector<std::string>{name});
    ASSERT_TRUE(fs::is_regular_file(filePath(folder) / "progress.json"));
    EXPECT_EQ(nlohmann::json::parse(readFile(filePath(folder) / "progress.json"))["ints"]["level unlock"], 12);
    Store::clearMemory();
    Store::open(folder);
    EXPECT_EQ(PlayerPrefs::GetInt("level unlock"), 12);
    { std::ofstream(filePath(folder) / "progress.json") << "broken"; }
    Debug::BeginCapture();
    Store::open(folder);
    std::string log = Debug::EndCapture();
    EXPECT_NE(log.find("moved to " + folder), std::string::npos) << log;
    ASSERT_EQ(backupsIn(filePath(folder)).size(), 1u);
    EXPECT_EQ(readFile(backupsIn(filePath(folder))[0]), "broken");
    Store::open("");
    fs::remove_all(base);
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

// A scratch period reads its own values over the saved ones; the saved keys, changes still
// waiting included, are what reaches the disk, also when the store closes during the period.
TEST(Store, AScratchPeriodReadsItsOverridesWhileOnlyTheSavedKeysReachTheDisk) {
    fs::path dir = freshFolder("scratch");
    Store::open(dir.string());
    PlayerPrefs::SetInt("level picked", 7);
    PlayerPrefs::SetInt("score", 2);  // not yet on disk
    Store::beginScratch({{"level picked", 3}});
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 2);
    PlayerPrefs::SetInt("score", 9);
    PlayerPrefs::SetInt("times played", 1);
    Store::close();
    auto j = nlohmann::json::parse(readFile(dir / "progress.json"));
    EXPECT_EQ(j["ints"], nlohmann::json({{"level picked", 7}, {"score", 2}}));
    Store::beginScratch({{"level picked", 4}});  // afresh, from the saved keys
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 4);
    Store::endScratch();
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("times played"));
    Store::open("");
    fs::remove_all(dir);
}
