// Effects that tanks, shells and the base leave behind; each removes itself.
#pragma once
#include "platform/scene.h"

TemplateRef smallExplosionTemplate();  // a shell hitting something
TemplateRef bigExplosionTemplate();    // a tank or the base dying
TemplateRef spawnEffectTemplate();     // a tank entering the map (lasts 1 s)
