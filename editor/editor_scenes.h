// The scenes of the stage editor: "Editor", "My stages", and the battles of a test play and of a
// custom play ("Test play", "Custom play"), built from stage data in memory.
#pragma once
#include <string>

void buildEditorScene();
void buildMyStagesScene();
void buildEditorPlayScene();
// A scene load asked for during a play that goes elsewhere (see EditorSession::redirect): an empty
// scene for one frame that loads the scene meant. False when `scene` stands.
bool buildRedirect(const std::string& scene);
