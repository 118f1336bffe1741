// What the editor keeps between its scenes while the game runs: the stage being made and where it
// saves, and the plays that leave the editor or the list of the player's stages and come back.
//
// A test play and a custom play run on a scratch copy of the saved progress in which "level picked"
// is the stage's own number, so that no saved key changes; the scratch copy ends when the play
// returns to the editor or to "My stages".
#pragma once
#include <string>

#include "editor/stage_draft.h"
#include "platform/math.h"

namespace EditorSession {
// The stage band a custom stage plays in: the number "level picked" holds during its play.
constexpr int kCustomStageNumber = 1;

enum class Play { None, Test, Custom };

StageDraft& draft();
// A new stage: the starter layout, saved under a new name.
void startNew();
// The draft of a library stage, saved back to it; false (and the loader's message) when it does
// not load.
bool openLibraryStage(const std::string& file, std::string& error);
// `brigfort --edit FILE`: the file (new when it is missing) is edited and saved back to.
bool openExternalFile(const std::string& path, std::string& error);
const std::string& libraryFile();   // where Save writes, empty until the first save of a new stage
const std::string& externalFile();  // the --edit file, or empty
// Saves the draft (problems or not); a line for the player either way. `ok` tells which.
std::string save(bool& ok);
bool dirty();  // changed since the last save or open

// Test play of the draft; refused (with the reason) when it has problems.
bool beginTestPlay(bool autoplay, std::string& why);
// Plays a library stage; refused when it does not load or has problems.
bool beginCustomPlay(const std::string& file, std::string& why);
Play play();
// The stage of the running play and the title shown for it.
const StageData& playStage();
const std::string& playTitle();
const std::string& playFile();
bool autoplay();
// Ends a play: the saved progress comes back as it was.
void endPlay();

// The editor's tools as the player left them, kept across a test play and back, and the map's zoom.
struct Tools {
    Brush brush = 'B';
    bool block = false, mirror = false, autoplay = false;
    float zoom = 1;
    Vec2 zoomOffset{};
};
Tools& tools();

// A message for the next scene to show once (a refused play, a save).
void setNotice(const std::string& text);
std::string takeNotice();
// Tests: everything back as at launch.
void reset();
}  // namespace EditorSession
