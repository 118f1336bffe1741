// The tile kinds of a map. They have no behaviour: a tile is what its tag, its collider and its
// drawing make it, and the tanks, shells and blasts that meet it.
#pragma once
#include <vector>

#include "platform/overlay.h"
#include "platform/scene.h"

class Brick : public Script {};   // tag "Brick": broken by every blast
class Rock : public Script {};    // tag "Rock": broken by the player's blast from tank level 4
class Forest : public Script {};  // stops nothing, drawn over tanks
class Sea : public Script {};     // stops tanks, not shells or sight

// A list of tile templates for map making; no game code reads it.
struct TileSet {
    std::vector<TemplateRef> tiles;
};

// Grid lines over the map while a map is made (shown with --grid).
class Grid : public Script, public OverlayDrawer {
public:
    float width = 0.48f;
    float height = 0.48f;
    float mapWidth = 19.68f;
    float mapHeight = 19.68f;
    Color color{1, 1, 1, 1};
    TemplateRef tile;       // map-making references; no game code reads them
    const TileSet* tileSet = nullptr;

    void OnDrawOverlay(Overlay& overlay) override;
};
