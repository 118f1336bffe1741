// The picture of each brush of the editor's palette, on the map and on its palette button.
#pragma once
#include <string>

#include "editor/stage_draft.h"

std::string spriteOf(Brush b);
