// Sprite renderers and the orthographic main camera.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/sdl/pixel_scale.h"

// Drawing order of the world, low first.
// Pictures are drawn by ascending order; the game names its orders. Those below kFirstMovingOrder
// belong to things that never move and are drawn once into a kept layer.
constexpr int kDefaultDrawOrder = 10;
constexpr int kFirstMovingOrder = 15;

class SpriteRenderer : public Component {
public:
    std::string sprite;          // name in the sprite atlas
    Vec2 size{0.48f, 0.48f};     // world size of the picture at scale 1
    Color color{1, 1, 1, 1};
    int order = kDefaultDrawOrder;
    // World-space bounds: centre and size, after the object's scale and rotation.
    Vec2 boundsCenter() const;
    Vec2 boundsSize() const;
};

// A new object named `objectName` at `at`, turned by `euler`, that draws `sprite` at `size` in
// draw order `order`.
SpriteRenderer* CreateSpriteObject(const std::string& objectName, const std::string& sprite, Vec2 at, Vec2 size, int order,
                                   Vec3 euler = {});

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height in world units
    Color background{0, 0, 0, 1};
    // The grid of the pixel art the view shows: when set, the scale is lowered to whole screen
    // pixels per source pixel where that costs little of the view, so that pixel art stays crisp
    // (battle scenes); unset, the view height is exact (menus lay out by it).
    PixelScale::Grid pixelGrid;
    static Camera* main();
    // Screen pixels per world unit; the drawing and the conversions below both use it.
    float pixelsPerUnit() const;
    // World point to screen pixels (origin bottom left).
    Vec2 WorldToScreenPoint(Vec3 world) const;
};
