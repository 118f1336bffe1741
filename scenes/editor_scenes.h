// The scenes of the stage editor: "Editor", "My stages", and the battles of a test play and of a
// custom play ("Test play", "Custom play"), built from stage data in memory.
#pragma once

void buildEditorScene();
void buildMyStagesScene();
void buildEditorPlayScene();
