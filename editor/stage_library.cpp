#include "editor/stage_library.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/file_path.h"
#include "platform/file_read.h"
#include "platform/file_write.h"
#include "platform/store.h"
#include "stage/stage_file.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxFileBytes = 1 << 20;  // what the stage loader takes
constexpr std::size_t kMaxStem = 40;
std::optional<std::string> g_folder;           // set by useFolder
std::map<std::string, std::string> g_memory;   // file name -> text, when there is no folder

std::string titleOf(const std::string& text, const std::string& file, std::string& error) {
    auto stage = parseStage(text, file, error);
    if (!stage) return file;
    return stage->title.empty() ? file.substr(0, file.size() - 4) : stage->title;
}

std::string stemOf(const std::string& title) {
    std::string s;
    for (char ch : title) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (keep) s += c;
        else if (!s.empty() && s.back() != '-') s += '-';
        if (s.size() >= kMaxStem) break;
    }
    while (!s.empty() && s.back() == '-') s.pop_back();
    return s.empty() ? "stage" : s;
}

bool exists(const std::string& file) {
    std::string dir = StageLibrary::folder();
    if (dir.empty()) return g_memory.count(file) != 0;
    std::error_code ec;
    return fs::exists(filePath(dir) / file, ec);
}
}  // namespace

namespace StageLibrary {
std::string folder() {
    if (g_folder) return *g_folder;
    std::string progress = Store::path();
    if (progress.empty()) return "";
    return utf8Path(filePath(progress).parent_path() / "stages");
}

void useFolder(const std::optional<std::string>& f) { g_folder = f; }
void clearMemory() { g_memory.clear(); }

bool isSafeName(const std::string& file) {
    if (file.size() < 5 || file.size() > kMaxStem + 8 || file.compare(file.size() - 4, 4, ".txt") != 0) return false;
    for (std::size_t i = 0; i + 4 < file.size(); ++i) {
        char c = file[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

std::string fileNameFor(const std::string& title, const std::string& keep) {
    std::string stem = stemOf(title);
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? stem + ".txt" : stem + "-" + std::to_string(n) + ".txt";
        if (name == keep || !exists(name)) return name;
    }
}

std::vector<Entry> list() {
    std::vector<Entry> out;
    std::string dir = folder();
    if (dir.empty()) {
        for (auto& [file, text] : g_memory) {
            Entry e{file, "", ""};
            e.title = titleOf(text, file, e.error);
            out.push_back(std::move(e));
        }
        return out;
    }
    std::error_code ec;
    for (fs::directory_iterator it(filePath(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = utf8Path(it->path().filename());
        if (!isSafeName(file)) continue;
        Entry e{file, "", ""};
        if (auto text = read(file, e.error)) e.title = titleOf(*text, file, e.error);
        else e.title = file;
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.file < b.file; });
    return out;
}

std::optional<std::string> read(const std::string& file, std::string& error) {
    if (!isSafeName(file)) {
        error = file + ": not a name of the stages folder";
        return std::nullopt;
    }
    std::string dir = folder();
    if (dir.empty()) {
        auto it = g_memory.find(file);
        if (it == g_memory.end()) {
            error = file + ": cannot be read";
            return std::nullopt;
        }
        return it->second;
    }
    return readFileHead(utf8Path(filePath(dir) / file), kMaxFileBytes + 1, error);
}

bool writeFileAt(const std::string& path, const std::string& text, std::string& error) {
    std::string why;
    if (!FileWrite::replace(path, text, why)) {
        error = path + ": cannot be written (" + why + ")";
        return false;
    }
    Store::noteFileWritten();
    return true;
}

bool write(const std::string& file, const std::string& text, std::string& error) {
    if (!isSafeName(file)) {
        error = file + ": not a name of the stages folder";
        return false;
    }
    std::string dir = folder();
    if (dir.empty()) {
        g_memory[file] = text;
        return true;
    }
    std::error_code ec;
    fs::create_directories(filePath(dir), ec);
    return writeFileAt(utf8Path(filePath(dir) / file), text, error);
}

bool remove(const std::string& file, std::string& error) {
    if (!isSafeName(file)) {
        error = file + ": not a name of the stages folder";
        return false;
    }
    std::string dir = folder();
    if (dir.empty()) {
        g_memory.erase(file);
        return true;
    }
    std::error_code ec;
    fs::remove(filePath(dir) / file, ec);
    if (ec) {
        error = file + ": cannot be deleted (" + ec.message() + ")";
        return false;
    }
    Store::noteFileWritten();
    return true;
}

std::optional<std::string> duplicate(const std::string& file, std::string& error) {
    auto text = read(file, error);
    if (!text) return std::nullopt;
    std::string ignored;
    std::string title = titleOf(*text, file, ignored);
    std::string name = fileNameFor(title + " copy");
    if (!write(name, *text, error)) return std::nullopt;
    return name;
}
}  // namespace StageLibrary
