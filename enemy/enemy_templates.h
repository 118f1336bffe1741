// The templates of the four enemy types, their shell and the shell's blast.
#pragma once
#include "platform/scene.h"

TemplateRef enemyTemplate(int type);  // 1 … 4; none for another number
TemplateRef enemyShellTemplate();     // BotBullet, switched on by the tank that fires it
TemplateRef enemyBlastTemplate();     // BulletExploreBot
