// Templates and screen labels of the stage controller and the heads-up display.
#pragma once
#include "platform/scene.h"

class GameManager;

TemplateRef itemTemplate(float rangeX, float rangeY);
TemplateRef pointPopupTemplate();     // shows the points of a kill or a pickup, then goes
TemplateRef itemNamePopupTemplate();  // shows what a power-up just taken does, then goes
TemplateRef gameOverLabelTemplate();  // slides to the map's reference point
TemplateRef pauseLabelTemplate();
// The heads-up display under the battle screen's canvas: the lives label (LiveManager), the stage
// number (MapManager), the enemies-left label (set as the controller's Numbot) and the grid of
// enemy icons (BotShowNew).
void buildHud(GameObject& canvas, GameManager& gameManager);
