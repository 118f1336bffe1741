/*
 * Moves its object each frame to the tank's position, limited to the rectangle, and keeps its own
 * z. The tank is looked up once; while the reference gives none, the camera stays where it was.
 */
#include "player/camera_player.h"

#include "player/player.h"
#include "vocabulary/map_game.h"

void CameraPlayer::Start() { Player = FindByName("Player"); }

Vec2 CameraPlayer::clamped(Vec2 tank) const {
    float x = tank.x, y = tank.y;
    if (x < minX) x = minX;
    if (x > maxX) x = maxX;
    if (y < minY) y = minY;
    if (y > maxY) y = maxY;
    return {x, y};
}

void CameraPlayer::Update() {
    GameObject* tank = Player.get();
    if (!tank) return;
    Vec3 p = tank->transform().position();
    Vec2 c = clamped({p.x, p.y});
    transform().setPosition({c.x, c.y, transform().position().z});
}

void CameraControler::Start() {
    player_ = FindObjectOfType<Player>();
    map_ = FindObjectOfType<MapGame>();
}
