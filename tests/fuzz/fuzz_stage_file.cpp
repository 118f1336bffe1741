// Random bytes into the stage file loader, and what it accepts into the stage checker: neither may
// crash, hang, read out of bounds or give an error that is not one line naming file, line and column.
// What opens in the editor saves back byte for byte, and with a tile and a value changed it saves a
// text that opens again equal to the edit.
// Built with -DBRIGFORT_FUZZ=ON under clang: the libraries then carry the fuzzer's coverage and the
// sanitizers' checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/stage_draft.h"
#include "stage/stage_checker.h"
#include "stage/stage_file.h"

namespace {
void checkEditorRoundTrip(const std::string& text, bool plays) {
    std::string error;
    auto draft = StageDraft::fromText(text, "fuzz.txt", error);
    if (!draft) {
        if (plays || error.rfind("fuzz.txt:", 0) != 0) std::abort();  // what plays always opens as a draft
        return;
    }
    if (draft->toText() != text) std::abort();
    StageDraft edit = *draft;
    edit.paint(0, 0, edit.tileAt(0, 0) == 'B' ? 'R' : 'B', false, false);
    edit.endStroke();
    StageDraftValues v = edit.values();
    v.numOfBot[0] = (v.numOfBot[0] + 1) % 501;
    v.timeLiveRockWall = v.timeLiveRockWall <= 599 ? v.timeLiveRockWall + 0.25f : 0.5f;
    edit.setValues(v);
    auto back = StageDraft::fromText(edit.toText(), "fuzz.txt", error);
    if (!back || !(*back == edit) || back->toText() != edit.toText()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto stage = parseStage(text, "fuzz.txt", error);
    checkEditorRoundTrip(text, stage.has_value());
    if (!stage) {
        if (error.rfind("fuzz.txt:", 0) != 0 || error.find_first_of("\r\n") != std::string::npos) std::abort();
        return 0;
    }
    if (stage->height != static_cast<int>(stage->tiles.size()) || stage->height != static_cast<int>(stage->rowLine.size()))
        std::abort();
    for (const std::string& p : checkStage(*stage))
        if (p.find_first_of("\r\n") != std::string::npos) std::abort();
    // The second player's spawn is a tile corner of the map, wherever the marks stand.
    Vec2 second = secondPlayerSpawn(*stage);
    if (second.x < 0 || second.y < 0 || second.x > stage->width || second.y > stage->height) std::abort();
    return 0;
}
