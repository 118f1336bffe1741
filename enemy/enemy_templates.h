// The templates of the four enemy types.
#pragma once
#include "platform/scene.h"

TemplateRef enemyTemplate(int type);  // 1 … 4
