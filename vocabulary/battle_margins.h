// The room a battle screen leaves beside the map. A screen of 16:9 or wider keeps the layout made
// for a landscape phone; a narrower one (vocabulary/screen_shape.h) shows the map over its whole height,
// so the heads-up display and the controls move into the narrower margins it leaves, the controls
// over the map's lower corners. Sizes are pixels of the battle's 720-pixel-high canvas.
#pragma once
#include "vocabulary/screen_shape.h"
#include "platform/math.h"

namespace BattleMargins {
constexpr float kCanvasHeight = 720;
constexpr float kPhoneColumn = 495;  // a phone's columns, from the screen's middle

// The canvas's width for a screen of this size in pixels (0 for an empty one).
float canvasWidth(Vec2 screenPixels);
// Half the map's width on the canvas: the scene's map as its main camera shows it over the
// screen's height (the view's whole width when the map is wider than the view).
float mapHalfWidth(Vec2 screenPixels);
// The room between the map's side and the screen's edge, never below 0.
float sideRoom(Vec2 screenPixels);
// The middle of the left or right margin, from the screen's middle: a phone's columns, or on a
// narrow screen the middle of the room beside the map.
float column(Vec2 screenPixels, int side);  // side -1 left, +1 right
}  // namespace BattleMargins
