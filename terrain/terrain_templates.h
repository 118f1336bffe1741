// Map tiles and the base.
#pragma once
#include "platform/scene.h"

// The template of a tile kind: 'B' brick, 'R' rock, 'F' forest, 'W' water; none for others.
TemplateRef tileTemplate(char kind);
// Makes `base` the base (tag "MainHouse") with its wall template.
void buildBase(GameObject& base, float timeLiveRockWall);
