// The game's draw orders: what is drawn over what.
#pragma once
#include "platform/sprite.h"

namespace DrawOrder {
enum : int { Ground = 0, Water = 5, Terrain = 10, Item = 15, Tank = 20, Shell = 25, Forest = 30, Effect = 40, Label = 50 };
}

static_assert(DrawOrder::Terrain == kDefaultDrawOrder);
static_assert(DrawOrder::Item == kFirstMovingOrder && DrawOrder::Terrain < kFirstMovingOrder);
