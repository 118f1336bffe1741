#include "platform/store.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/file_path.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/log.h"
#include "platform/store_text.h"
#include "platform/utc_time.h"

namespace fs = std::filesystem;

namespace {
struct Keys {
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> strings;
};

Keys g_saved;                   // the player's progress
std::optional<Keys> g_scratch;  // a scratch copy in force instead, during a scratch period
std::string g_path;
bool g_readOnly = false;        // the file could not be read: it is never written over
bool g_dirty = false;           // the saved keys differ from the file
double g_dirtySince = 0;
double g_now = 0;
constexpr double kWriteDelay = 0.25;

// After a failed write the next waits, twice as long each time up to a minute; the first failure
// and the recovery get a log line each, the attempts between them none.
constexpr double kFirstRetry = 1, kLongestRetry = 60;
bool g_failing = false;
double g_retryDelay = 0;
double g_retryAt = 0;

const char* const kFileName = "progress.json";
constexpr int kBackupsKept = 5;
constexpr std::size_t kDroppedTold = 10;  // dropped entries named in the log; the rest are counted
const char* const kBackupStem = ".broken-";

std::function<void()> g_afterWrite;
std::function<void(const std::string&)> g_observer;

Keys& active() { return g_scratch ? *g_scratch : g_saved; }

void markDirty() {
    if (g_scratch) return;
    if (!g_dirty) g_dirtySince = g_now;
    g_dirty = true;
}

// Writes the saved keys (never a scratch copy); `atExit` says so in the log when it fails.
void persist(bool atExit = false) {
    if (g_path.empty() || g_readOnly || !g_dirty) return;
    std::string error;
    if (!Store::writeFile(g_path, g_saved.ints, g_saved.strings, &error)) {
        if (atExit)
            Debug::Log("Saved progress could not be written to " + g_path + " (" + error +
                       "); the changes since the last save are lost");
        else if (!g_failing)
            Debug::Log("Saved progress could not be written to " + g_path + " (" + error +
                       "); it is kept in memory and saving is tried again from time to time");
        g_failing = true;
        g_retryDelay = g_retryDelay <= 0 ? kFirstRetry : std::min(g_retryDelay * 2, kLongestRetry);
        g_retryAt = g_now + g_retryDelay;
        return;
    }
    if (g_failing) Debug::Log("Saved progress written to " + g_path + " again");
    g_failing = false;
    g_retryDelay = 0;
    g_dirty = false;
    if (g_afterWrite) g_afterWrite();
}

// "progress.json.broken-20250131-235959", and "-2", "-3" … after it when that name is taken.
std::string freeBackupName() {
    std::time_t now = std::time(nullptr);
    std::tm utc = utcTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = g_path + kBackupStem + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(filePath(name), ec)); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// The order of backups: by time stamp, then by the number after it (none counts as 1).
std::pair<std::string, long> backupOrder(const std::string& fileName, std::size_t stemLength) {
    std::string rest = fileName.substr(stemLength);
    std::size_t dash = rest.find('-', rest.find('-') + 1);
    if (dash == std::string::npos) return {rest, 1};
    return {rest.substr(0, dash), std::strtol(rest.c_str() + dash + 1, nullptr, 10)};
}

// Removes the oldest backups beyond the ones kept; the newest, just made, is never one of them.
void pruneBackups(const std::string& newest) {
    fs::path folder = filePath(g_path).parent_path();
    std::string stem = utf8Path(filePath(g_path).filename()) + kBackupStem;
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> older;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = utf8Path(it->path().filename());
        if (name.rfind(stem, 0) != 0 || it->path() == filePath(newest)) continue;
        older.push_back({backupOrder(name, stem.size()), it->path()});
    }
    std::sort(older.begin(), older.end());
    for (std::size_t i = 0; i + (kBackupsKept - 1) < older.size(); ++i) fs::remove_all(older[i].second, ec);
}

// Keeps the file as it was under a new backup name, by moving it or, when `copy`, by copying it
// (progress.json then stays until a whole new one replaces it); the backup's name, or nothing
// when the file could not be kept.
std::optional<std::string> keepAside(bool copy, std::string* error) {
    std::string backup = freeBackupName();
    std::error_code ec;
    if (copy) {
        if (!fs::copy_file(filePath(g_path), filePath(backup), ec)) {
            *error = ec ? ec.message() : "not copied";
            return std::nullopt;
        }
    } else {
        fs::rename(filePath(g_path), filePath(backup), ec);
        if (ec) {
            *error = ec.message();
            return std::nullopt;
        }
    }
    pruneBackups(backup);
    return backup;
}

// Reads the file. What cannot be opened is left alone and the game plays on in memory; a file
// that is not a store at all is moved aside and the game starts empty; a store with wrong values
// keeps its good keys, and the file as it was is moved aside. Nothing is written over before the
// file as it was is safe.
void load() {
    g_saved = Keys{};
    std::string text, error;
    WholeFile read = readWholeFile(g_path, text, error);
    if (read == WholeFile::Missing) return;
    if (read == WholeFile::CannotOpen) {
        g_readOnly = true;
        Debug::Log("Saved progress " + g_path + " could not be opened (" + error +
                   "); playing on in memory, the file is left as it is and nothing is saved");
        return;
    }
    std::string why;
    std::optional<StoreText::Content> content;
    if (read == WholeFile::NotAFile) why = "not a file";
    else content = StoreText::read(text, kDroppedTold, why);
    if (content) {
        g_saved.ints = std::move(content->ints);
        g_saved.strings = std::move(content->strings);
    }
    const std::vector<std::string> dropped = content ? std::move(content->dropped) : std::vector<std::string>{};
    if (why.empty() && dropped.empty()) return;
    std::string keepError;
    std::optional<std::string> backup = keepAside(why.empty(), &keepError);
    if (!backup) {
        g_readOnly = true;
        std::string what = why.empty() ? dropped.front() : why;
        Debug::Log("Saved progress " + g_path + " could not be read (" + what + ") and could not be " +
                   (why.empty() ? "copied" : "moved") + " aside (" + keepError + "); playing on in memory, the file is left as it is and nothing is saved");
        return;
    }
    if (!why.empty()) {
        Debug::Log("Saved progress " + g_path + " could not be read (" + why + "); moved to " + *backup +
                   " and starting with empty progress");
        return;
    }
    for (const std::string& d : dropped) Debug::Log("Saved progress " + g_path + ": " + d + ", dropped");
    if (content->droppedCount > dropped.size())
        Debug::Log("Saved progress " + g_path + ": " + std::to_string(content->droppedCount - dropped.size()) +
                   " more entries dropped (" + std::to_string(content->droppedCount) + " in all)");
    Debug::Log("Saved progress " + g_path + ": the other keys are kept; the file as it was is copied to " + *backup);
    g_dirty = true;  // progress.json gets the good keys at once
    persist();
}
}  // namespace

namespace PlayerPrefs {
int GetInt(const std::string& key, int defaultValue) {
    const auto& ints = active().ints;
    auto it = ints.find(key);
    return it == ints.end() ? defaultValue : it->second;
}
void SetInt(const std::string& key, int value) {
    active().ints[key] = value;
    if (g_observer) g_observer(key);
    markDirty();
}
std::string GetString(const std::string& key) {
    const auto& strings = active().strings;
    auto it = strings.find(key);
    return it == strings.end() ? std::string() : it->second;
}
void SetString(const std::string& key, const std::string& value) {
    active().strings[key] = value;
    if (g_observer) g_observer(key);
    markDirty();
}
bool HasKey(const std::string& key) { return active().ints.count(key) || active().strings.count(key); }
void Save() { persist(); }
}  // namespace PlayerPrefs

namespace Store {
void open(const std::string& folder) {
    g_saved = Keys{};
    g_scratch.reset();
    g_dirty = false;
    g_readOnly = false;
    g_failing = false;
    g_retryDelay = 0;
    if (folder.empty()) {
        g_path.clear();
        return;
    }
    std::error_code ec;
    fs::create_directories(filePath(folder), ec);
    g_path = utf8Path(filePath(folder) / kFileName);
    auto stale = FileWrite::removeStaleTemporaries(folder, [](const std::string& target) { return target == kFileName; });
    if (!stale.empty())
        Debug::Log("Saved progress " + g_path + ": " + std::to_string(stale.size()) +
                   " temporary file(s) of an unfinished save removed");
    load();
}
void close() { persist(true); }
void tick(double now) {
    g_now = now;
    if (g_dirty && now - g_dirtySince >= kWriteDelay && (!g_failing || now >= g_retryAt)) persist();
}
std::string path() { return g_path; }
void setWriteObserver(std::function<void(const std::string&)> observer) { g_observer = std::move(observer); }

void beginScratch(const std::map<std::string, std::int32_t>& intOverrides) {
    g_scratch = g_saved;
    for (auto& [k, v] : intOverrides) g_scratch->ints[k] = v;
}
bool inScratch() { return g_scratch.has_value(); }
void noteFileWritten() {
    if (g_afterWrite) g_afterWrite();
}
void endScratch() { g_scratch.reset(); }
void clearMemory() {
    g_saved = Keys{};
    g_scratch.reset();
    g_dirty = false;
}
void setAfterWrite(std::function<void()> hook) { g_afterWrite = std::move(hook); }
const std::map<std::string, std::int32_t>& ints() { return active().ints; }
const std::map<std::string, std::string>& strings() { return active().strings; }

bool writeFile(const std::string& file, const std::map<std::string, std::int32_t>& ints,
               const std::map<std::string, std::string>& strings, std::string* error) {
    std::string why;
    if (FileWrite::replace(file, StoreText::write(ints, strings), why)) return true;
    if (error) *error = why;
    else Debug::Log("Saved progress could not be written to " + file + ": " + why);
    return false;
}
}  // namespace Store
