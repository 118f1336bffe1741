// The level picker's stage button: the stage's picture, its number on it, the "islock" flag that
// chooses the locked look, and a press that goes to the picker.
#pragma once
#include "platform/scene.h"

// Sized for a 700-pixel-high screen: the picker scales each copy to the real one.
TemplateRef levelButtonTemplate();
