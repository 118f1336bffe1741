// Camera follow: CameraPlayer holds the camera on the player's tank, inside a rectangle of
// allowed camera positions so that the view does not run past the map's edges. CameraControler
// only looks up the tank and the map when it starts.
#pragma once
#include "platform/scene.h"

class MapGame;
class Player;

class CameraPlayer : public Script {
public:
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;

    void Start() override;
    void Update() override;

    // The camera position for a tank at (x, y): the lower limit is applied first, so with
    // minX > maxX the camera stays at maxX.
    Vec2 clamped(Vec2 tank) const;

private:
    ObjectRef Player;  // the object named "Player", looked up by name when the camera starts
};

class CameraControler : public Script {
public:
    void Start() override;
    Player* player() const { return player_; }
    MapGame* map() const { return map_; }

private:
    Player* player_ = nullptr;
    MapGame* map_ = nullptr;
};
