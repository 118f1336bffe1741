// The map definition of a battle scene; its own position is the map's reference point.
#pragma once
#include "vocabulary/tile_kinds.h"
#include "platform/scene.h"

class MapGame : public Script {
public:
    float titleWidth = kTileSize;   // width of one map tile, world units
    float titleHeight = kTileSize;  // read by nothing
    GameObject* playerSpawnPoint = nullptr;
    GameObject* secondPlayerSpawnPoint = nullptr;  // two players only
    GameObject* botSpwanPoint_1 = nullptr;
    GameObject* botSpwanPoint_2 = nullptr;
    GameObject* botSpwanPoint_3 = nullptr;
    GameObject* botSpwanPoint_4 = nullptr;
    GameObject* botSpwanPoint_5 = nullptr;
    int sizeWidth = 82, sizeHeight = 82;  // read by nothing
};
