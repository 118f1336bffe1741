/*
 * Scales the screen to a canvas 720 high, then derives the map's half-width, the room beside it
 * and the column positions from that.
 */
#include "vocabulary/battle_margins.h"

#include <algorithm>

#include "vocabulary/map_game.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace BattleMargins {
float canvasWidth(Vec2 screen) { return screen.y > 0 ? screen.x * kCanvasHeight / screen.y : 0; }

float mapHalfWidth(Vec2 screen) {
    float viewHalf = canvasWidth(screen) / 2;
    Camera* camera = Camera::main();
    MapGame* map = FindObjectOfType<MapGame>();
    // Without a usable camera or map, the map counts as filling the view, so sideRoom gives 0.
    if (!camera || !map || camera->orthographicSize <= 0) return viewHalf;
    // The exact fit: the grid's whole-pixel scale only ever draws the map smaller.
    float perUnit = kCanvasHeight / (2 * camera->orthographicSize);
    return std::min(map->sizeWidth * map->titleWidth / 2 * perUnit, viewHalf);
}

float sideRoom(Vec2 screen) { return std::max(canvasWidth(screen) / 2 - mapHalfWidth(screen), 0.0f); }

float column(Vec2 screen, int side) {
    if (!ScreenShape::narrow(screen)) return side * kPhoneColumn;
    // With a 960-wide canvas and 100 of room, the right column sits at 480 - 50 = 430.
    return side * (canvasWidth(screen) / 2 - sideRoom(screen) / 2);
}
}  // namespace BattleMargins
