/*
 * Keeps the player's stages as .txt files in a folder, or in a map in memory when folder() gives
 * an empty path; reading, writing, listing and removing work the same way on both. list() turns
 * each text into an entry with title, picture or error, and keeps the entries in g_listed to reuse
 * while a file's stamp stays the same. Names handed in are checked by isListedName() before they
 * are joined to the folder, while names for new stages are made from the title by fileNameFor().
 */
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
#include "platform/utf8.h"
#include "editor/stage_draft.h"
#include "editor/stage_thumbnail.h"
#include "stage/stage_file.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxFileBytes = 1 << 20;  // what the stage loader takes
constexpr std::size_t kMaxStem = 40;
std::optional<std::string> g_folder;           // set by useFolder
std::map<std::string, std::string> g_memory;   // file name -> text, when there is no folder

// A text that does not parse gives the whole file name as its title; one that parses without a
// title gives the name less its ".txt".
std::string titleOf(const std::string& text, const std::string& file, std::string& error) {
    auto stage = parseStage(text, file, error, StageRead::Draft);
    if (!stage) return file;
    return stage->title.empty() ? file.substr(0, file.size() - 4) : stage->title;
}

// A text that does not parse still gets an entry, with the file name as title, the reason in
// `error` and no thumbnail, so the stage stays in the list.
StageLibrary::Entry entryOf(const std::string& file, const std::string& text) {
    StageLibrary::Entry e{file, file, "", nullptr};
    auto d = StageDraft::fromText(text, file, e.error);
    if (!d) return e;
    if (!d->values().title.empty()) e.title = d->values().title;
    else e.title = file.substr(0, file.size() - 4);
    e.thumbnail = std::make_shared<const StageThumbnail>(StageThumbnail::of(*d));
    return e;
}

// What list() found last, by file, with what tells whether the file has changed since.
struct Listed {
    // Size and time of last change for a file, a hash of the text for a stage in memory.
    std::string stamp;
    StageLibrary::Entry entry;
};
std::map<std::string, Listed> g_listed;

std::string stampOf(const fs::directory_entry& it) {
    std::error_code ec;
    auto size = it.file_size(ec);
    // The clock's count may be wider than long long (libc++), which to_string does not take.
    auto time = static_cast<long long>(it.last_write_time(ec).time_since_epoch().count());
    return std::to_string(size) + "@" + std::to_string(time);
}

// Each run of other characters becomes one dash, and dashes at either end go: "Iron Gate!" gives
// "iron-gate". A title with no letter a to z or digit gives "stage".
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
    // A folder that was set wins even when it is empty, which selects the memory although the
    // store has a path.
    if (g_folder) return *g_folder;
    std::string progress = Store::path();
    if (progress.empty()) return "";
    return utf8Path(filePath(progress).parent_path() / "stages");
}

void useFolder(const std::optional<std::string>& f) { g_folder = f; }
void clearMemory() {
    g_memory.clear();
    g_listed.clear();
}

bool isSafeName(const std::string& file) {
    // The longest name is 48 characters: 40 of stem, 4 for a number such as "-999" and 4 for
    // ".txt".
    if (file.size() < 5 || file.size() > kMaxStem + 8 || file.compare(file.size() - 4, 4, ".txt") != 0) return false;
    for (std::size_t i = 0; i + 4 < file.size(); ++i) {
        char c = file[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// Tries the plain name, then -2, -3 and so on: with iron-gate.txt taken, "Iron Gate" gives
// iron-gate-2.txt. `keep` counts as free even if it exists, so a stage saved again can stay in its
// own file.
std::string fileNameFor(const std::string& title, const std::string& keep) {
    std::string stem = stemOf(title);
    for (int n = 1;; ++n) {
        // The number is kept whole and the title part cut to make room for it.
        std::string number = n == 1 ? "" : "-" + std::to_string(n);
        std::string cut = stem.substr(0, std::min(stem.size(), kMaxStem + 4 - number.size()));
        while (!cut.empty() && cut.back() == '-') cut.pop_back();
        std::string name = (cut.empty() ? "stage" : cut) + number + ".txt";
        if (name == keep || !exists(name)) return name;
    }
}

// Wider than isSafeName(): capitals, blanks and other letters pass, so files put into the folder
// by hand are listed too. Path separators are refused because the name gets joined to the folder's
// path.
bool isListedName(const std::string& file) {
    if (file.size() < 5 || file.size() > 255 || file == "." || file == "..") return false;
    for (char c : file)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    std::string end = file.substr(file.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".txt";
}

std::vector<Entry> list() {
    std::vector<Entry> out;
    std::string dir = folder();
    std::map<std::string, Listed> now;
    auto keep = [&](const std::string& file, const std::string& stamp, auto readEntry) {
        std::string key = dir + "/" + file;
        auto was = g_listed.find(key);
        // readEntry runs only for a new or changed stamp, so an unchanged stage is not read and
        // parsed again. The old entry may be moved out because g_listed is replaced as a whole at
        // the end.
        Listed l = was != g_listed.end() && was->second.stamp == stamp ? std::move(was->second) : Listed{stamp, readEntry()};
        out.push_back(l.entry);
        now.emplace(key, std::move(l));
    };
    if (dir.empty()) {
        for (const auto& kept : g_memory)  // no structured binding: older clangs cannot capture one
            keep(kept.first, std::to_string(std::hash<std::string>{}(kept.second)), [&kept] { return entryOf(kept.first, kept.second); });
    } else {
        std::error_code ec;
        // A folder that is missing or cannot be opened sets `ec` and gives an empty list, not an
        // exception.
        for (fs::directory_iterator it(filePath(dir), ec), end; !ec && it != end; it.increment(ec)) {
            std::string file = utf8Path(it->path().filename());
            // A separate code, so that a failure on one entry skips that entry and does not end
            // the loop through `ec`.
            std::error_code kind;
            if (!isListedName(file) || !it->is_regular_file(kind)) continue;
            keep(file, stampOf(*it), [&] {
                Entry e{file, file, "", nullptr};
                auto text = read(file, e.error);
                return text ? entryOf(file, *text) : e;
            });
        }
    }
    // Swapping in the new map also forgets the files that are gone.
    g_listed = std::move(now);
    // A directory is walked in no fixed order. This one compares characters, so stage-10.txt comes
    // before stage-2.txt.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.file < b.file; });
    return out;
}

std::optional<std::string> read(const std::string& file, std::string& error) {
    if (!isListedName(file)) {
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
    // One byte more than the limit, so that a text that is too long still arrives too long and is
    // not cut to one that seems to fit.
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
    if (!isListedName(file)) {
        error = file + ": not a name of the stages folder";
        return false;
    }
    std::string dir = folder();
    if (dir.empty()) {
        g_memory[file] = text;
        return true;
    }
    std::error_code ec;
    // The result is not looked at here; if the folder could not be made, it is left to the write
    // to fail and report it.
    fs::create_directories(filePath(dir), ec);
    return writeFileAt(utf8Path(filePath(dir) / file), text, error);
}

bool remove(const std::string& file, std::string& error) {
    if (!isListedName(file)) {
        error = file + ": not a name of the stages folder";
        return false;
    }
    std::string dir = folder();
    if (dir.empty()) {
        g_memory.erase(file);
        return true;
    }
    std::error_code ec;
    // A file that is already gone sets no error, so removing it succeeds, as it does in memory.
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
    // "Iron Gate" gives "Iron Gate 2", and "Iron Gate 2" "Iron Gate 3": the first number no stage's
    // title has.
    std::size_t digits = title.find_last_not_of("0123456789");
    std::string base = title;
    int n = 2;
    // Counts up only from a number of one to four digits after a blank, which also keeps stoi in
    // range. "Iron Gate 2" gives base "Iron Gate" and n 3; "Gate2", "2024" and "Gate 12345" stay
    // whole and get " 2" added.
    if (digits != std::string::npos && digits + 1 < title.size() && title[digits] == ' ' && title.size() - digits <= 5) {
        base = title.substr(0, digits);
        n = std::stoi(title.substr(digits + 1)) + 1;
    }
    std::vector<Entry> entries = list();
    std::string copyTitle;
    for (;; ++n) {
        std::string number = " " + std::to_string(n);
        // The base is cut to make room for the number within the 60 characters cleanTitle()
        // allows; cut afterwards, the number itself could be lost.
        copyTitle = Utf8::fitted(base, 60 - number.size(), "") + number;
        bool taken = false;
        for (const Entry& e : entries) taken = taken || e.title == copyTitle;
        if (!taken) break;
    }
    std::string copy = *text;
    // A text that does not parse is copied as it is, and then only the file name tells the two
    // apart.
    if (auto d = StageDraft::fromText(*text, file, ignored)) {
        StageDraftValues v = d->values();
        v.title = copyTitle;
        d->setValues(v);
        copy = d->toText();  // the same text with the new title in it
    }
    // The name is made from the new title and is one not yet taken, so the write replaces no other
    // stage.
    std::string name = fileNameFor(copyTitle);
    if (!write(name, copy, error)) return std::nullopt;
    return name;
}
}  // namespace StageLibrary
