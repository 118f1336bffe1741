#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace {
std::map<std::string, std::int32_t> g_ints;
std::map<std::string, std::string> g_strings;
std::string g_path;
bool g_dirty = false;
double g_dirtySince = -1;
double g_now = 0;
constexpr double kWriteDelay = 0.25;
bool g_scratch = false;
std::map<std::string, std::int32_t> g_savedInts;
std::map<std::string, std::string> g_savedStrings;
bool g_savedDirty = false;
std::function<void()> g_afterWrite;

std::function<void(const std::string&)> g_observer;

void markDirty() {
    if (!g_dirty) g_dirtySince = g_now;
    g_dirty = true;
}

void persist() {
    if (g_path.empty() || !g_dirty || g_scratch) return;
    if (!Store::writeFile(g_path, g_ints, g_strings)) return;
    g_dirty = false;
    if (g_afterWrite) g_afterWrite();
}

// Reads the file; on any fault the file is moved aside and the store starts empty.
void load() {
    g_ints.clear();
    g_strings.clear();
    std::ifstream in(g_path, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string why;
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [section, kind] : {std::pair<const char*, int>{"ints", 0}, {"strings", 1}}) {
            if (!j.contains(section)) continue;
            const auto& m = j[section];
            if (!m.is_object()) throw std::runtime_error(std::string("\"") + section + "\" is not an object");
            for (auto& [k, v] : m.items()) {
                if (kind == 0) {
                    if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                        v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
                        throw std::runtime_error("\"" + k + "\" is not a 32-bit integer");
                    g_ints[k] = static_cast<std::int32_t>(v.get<std::int64_t>());
                } else {
                    if (!v.is_string()) throw std::runtime_error("\"" + k + "\" is not a string");
                    g_strings[k] = v.get<std::string>();
                }
            }
        }
        return;
    } catch (const std::exception& e) {
        why = e.what();
    }
    g_ints.clear();
    g_strings.clear();
    std::string backup = g_path + ".broken";
    std::error_code ec;
    fs::rename(g_path, backup, ec);
    std::string first = why.substr(0, why.find('\n'));
    Debug::Log("Saved progress " + g_path + " could not be read (" + first + "); moved to " + backup +
               " and starting with empty progress");
}
}  // namespace

namespace PlayerPrefs {
int GetInt(const std::string& key, int defaultValue) {
    auto it = g_ints.find(key);
    return it == g_ints.end() ? defaultValue : it->second;
}
void SetInt(const std::string& key, int value) {
    g_ints[key] = value;
    if (g_observer) g_observer(key);
    markDirty();
}
std::string GetString(const std::string& key) {
    auto it = g_strings.find(key);
    return it == g_strings.end() ? std::string() : it->second;
}
void SetString(const std::string& key, const std::string& value) {
    g_strings[key] = value;
    if (g_observer) g_observer(key);
    markDirty();
}
bool HasKey(const std::string& key) { return g_ints.count(key) || g_strings.count(key); }
void Save() { persist(); }
}  // namespace PlayerPrefs

namespace Store {
void open(const std::string& folder) {
    g_dirty = false;
    if (folder.empty()) {
        g_path.clear();
        g_ints.clear();
        g_strings.clear();
        return;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    g_path = (fs::path(folder) / "progress.json").string();
    load();
}
void close() { persist(); }
void tick(double now) {
    g_now = now;
    if (g_dirty && now - g_dirtySince >= kWriteDelay) persist();
}
std::string path() { return g_path; }
void setWriteObserver(std::function<void(const std::string&)> observer) { g_observer = std::move(observer); }

void beginScratch(const std::map<std::string, std::int32_t>& intOverrides) {
    if (g_scratch) return;
    g_savedInts = g_ints;
    g_savedStrings = g_strings;
    g_savedDirty = g_dirty;
    g_scratch = true;
    for (auto& [k, v] : intOverrides) g_ints[k] = v;
}
bool inScratch() { return g_scratch; }
void noteFileWritten() {
    if (g_afterWrite) g_afterWrite();
}
void endScratch() {
    if (!g_scratch) return;
    g_ints = std::move(g_savedInts);
    g_strings = std::move(g_savedStrings);
    g_dirty = g_savedDirty;
    g_scratch = false;
}
void clearMemory() {
    g_ints.clear();
    g_strings.clear();
    g_dirty = false;
}
void setAfterWrite(std::function<void()> hook) { g_afterWrite = std::move(hook); }
const std::map<std::string, std::int32_t>& ints() { return g_ints; }
const std::map<std::string, std::string>& strings() { return g_strings; }

bool writeFile(const std::string& file, const std::map<std::string, std::int32_t>& ints,
               const std::map<std::string, std::string>& strings) {
    nlohmann::ordered_json j;
    j["ints"] = nlohmann::ordered_json::object();
    j["strings"] = nlohmann::ordered_json::object();
    for (auto& [k, v] : ints) j["ints"][k] = v;
    for (auto& [k, v] : strings) j["strings"][k] = v;
    std::string text = j.dump(2) + "\n";
    std::string tmp = file + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        Debug::Log("Saved progress could not be written to " + tmp + ": " + std::strerror(errno));
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Debug::Log("Saved progress could not be written to " + tmp + ": " + std::strerror(errno));
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (std::rename(tmp.c_str(), file.c_str()) != 0) {
        Debug::Log("Saved progress could not be renamed to " + file + ": " + std::strerror(errno));
        return false;
    }
    return true;
}
}  // namespace Store
