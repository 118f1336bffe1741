/*
 * Keeps the editor's state outside its scenes, so that a draft survives scene loads. A draft is
 * started new or opened from the library or from a file path, and save() writes it back to where
 * it came from. A test play turns the current draft into a stage, a custom play does so with a
 * library file and leaves the draft alone. Both start a scratch store that endPlay() must close.
 */
#include "editor/editor_session.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "editor/stage_library.h"
#include "flow/progress_keys.h"
#include "platform/file_path.h"
#include "platform/file_read.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {
struct State {
    StageDraft draft = StageDraft::starter();
    // The draft as last opened or saved; dirty() compares the two.
    StageDraft savedAs = StageDraft::starter();
    // At most one of these is set, and it decides where save() writes; both are empty for a new
    // draft.
    std::string libraryFile, externalFile;
    EditorSession::Play play = EditorSession::Play::None;
    StageData stage;
    std::string title, file;
    bool autoplay = false;
    std::string notice;
    EditorSession::Tools tools;
};
State& state() {
    static State s;
    return s;
}

constexpr std::size_t kMaxStageBytes = 1 << 20;  // what the stage loader takes

// The file a path names at the end of its symbolic links: saving a linked stage file writes the
// file the link points to and keeps the link.
std::optional<std::string> linkTarget(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    fs::path p = path;
    // The limit ends the walk when links point at each other in a circle.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        // Asks about the link itself without following it. A path that does not exist is no link
        // either and is returned as it is, so a new file can be created there.
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    error = path + ": cannot be written: its symbolic links do not end at a file";
    return std::nullopt;
}

void beginScratchPlay() {
    Store::beginScratch({{Keys::LevelPicked, EditorSession::kCustomStageNumber}});
}
}  // namespace

namespace EditorSession {
StageDraft& draft() { return state().draft; }

void startNew() {
    State& s = state();
    s.draft = StageDraft::starter();
    s.savedAs = s.draft;
    s.libraryFile.clear();
    s.externalFile.clear();
}

bool openLibraryStage(const std::string& file, std::string& error) {
    auto text = StageLibrary::read(file, error);
    if (!text) return false;
    auto d = StageDraft::fromText(*text, file, error);
    if (!d) return false;
    // The state is touched only after reading and parsing have both succeeded; a failed open
    // leaves the current draft and its file as they were.
    State& s = state();
    s.draft = std::move(*d);
    s.savedAs = s.draft;
    s.libraryFile = file;
    s.externalFile.clear();
    return true;
}

bool openExternalFile(const std::string& path, std::string& error) {
    State& s = state();
    std::error_code ec;
    if (!std::filesystem::exists(filePath(path), ec)) {
        // A path with no file yet opens the starter draft, and the first save creates the file.
        s.draft = StageDraft::starter();
    } else {
        // One byte more than the limit, so that a file that is too long still shows as too long
        // after the cut.
        auto text = readFileHead(path, kMaxStageBytes + 1, error);
        auto d = text ? StageDraft::fromText(*text, path, error) : std::nullopt;
        if (!d) return false;
        s.draft = std::move(*d);
    }
    s.savedAs = s.draft;
    s.externalFile = path;
    s.libraryFile.clear();
    return true;
}

const std::string& libraryFile() { return state().libraryFile; }
const std::string& externalFile() { return state().externalFile; }
bool dirty() { return !(state().draft == state().savedAs); }

std::string save(bool& ok) {
    State& s = state();
    std::string text = s.draft.toText(), error;
    if (!s.externalFile.empty()) {
        auto target = linkTarget(s.externalFile, error);
        ok = target && StageLibrary::writeFileAt(*target, text, error);
        // Only a successful write makes the draft count as saved; after a failure it stays as
        // dirty as it was.
        if (ok) s.savedAs = s.draft;
        return ok ? "Saved to " + s.externalFile : "Not saved: " + error;
    }
    // A new draft is named after its title at the first save. The name is then kept, so a later
    // change of title goes on writing the same file.
    std::string file = s.libraryFile.empty() ? StageLibrary::fileNameFor(s.draft.values().title) : s.libraryFile;
    ok = StageLibrary::write(file, text, error);
    if (!ok) return "Not saved: " + error;
    s.libraryFile = file;
    s.savedAs = s.draft;
    return "Saved as " + file;
}

bool beginTestPlay(bool autoplay, std::string& why) {
    State& s = state();
    auto problems = s.draft.problems();
    if (!problems.empty()) {
        why = "Fix the problems first: " + problems.front().text;
        return false;
    }
    // Reached only with no problems left, yet the conversion can still fail and gives its own
    // reason in `why`.
    auto stage = s.draft.toStage(why);
    if (!stage) return false;
    s.stage = std::move(*stage);
    s.title = s.draft.values().title;
    s.file.clear();
    s.autoplay = autoplay;
    s.play = Play::Test;
    // Comes after every step that can fail, so that a refused play leaves no scratch store open.
    beginScratchPlay();
    return true;
}

bool beginCustomPlay(const std::string& file, std::string& why) {
    auto text = StageLibrary::read(file, why);
    if (!text) return false;
    auto d = StageDraft::fromText(*text, file, why);
    if (!d) return false;
    auto problems = d->problems();
    if (!problems.empty()) {
        why = file + " cannot be played: " + problems.front().text;
        return false;
    }
    auto stage = d->toStage(why);
    if (!stage) return false;
    State& s = state();
    s.stage = std::move(*stage);
    // An untitled stage is shown under its file name.
    s.title = d->values().title.empty() ? file : d->values().title;
    s.file = file;
    s.autoplay = false;
    s.play = Play::Custom;
    beginScratchPlay();
    return true;
}

Play play() { return state().play; }
const StageData& playStage() { return state().stage; }
const std::string& playTitle() { return state().title; }
const std::string& playFile() { return state().file; }
bool autoplay() { return state().autoplay; }

void endPlay() {
    State& s = state();
    // Makes a second call harmless: the scratch store is ended once for each play begun.
    if (s.play == Play::None) return;
    s.play = Play::None;
    Store::endScratch();
}

Tools& tools() { return state().tools; }

void setNotice(const std::string& text) { state().notice = text; }
// Taking the notice empties it, so it is shown once.
std::string takeNotice() { return std::exchange(state().notice, std::string()); }

void reset() {
    // Must come before the state is replaced: the fresh state says no play is running, and the
    // scratch store would then never be ended.
    endPlay();
    state() = State{};
}
}  // namespace EditorSession
