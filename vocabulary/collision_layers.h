// The game's collision layers: one bit each, set as a collider's category and masks.
#pragma once
#include <cstdint>

#include "platform/physics.h"

// Collision layers. A pair of colliders meets when each one's category is in the other's mask.
namespace Layer {
enum : std::uint16_t {
    Wall = 1 << 0,         // brick and rock: stop tanks, shells and sight
    Water = 1 << 1,        // stops tanks only
    PlayerTank = 1 << 2,
    EnemyTank = 1 << 3,
    EnemyTrigger = 1 << 4, // the enemy tanks' meeting area
    PlayerShell = 1 << 5,
    EnemyShell = 1 << 6,
    Blast = 1 << 7,
    Base = 1 << 8,
    Item = 1 << 9,
    Forest = 1 << 10,      // meets nothing
    Ui = 1 << 11,
    All = 0xFFFF,
};
}

static_assert(Layer::All == Physics2D::kEveryLayer);
