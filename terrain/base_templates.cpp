// The base of a battle scene and the templates of its wall.
#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "vocabulary/effect_templates.h"
#include "vocabulary/tile_kinds.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "terrain/main_house.h"
#include "terrain/terrain_templates.h"
#include "terrain/tiles.h"

namespace {
constexpr float kTile = kTileSize;  // the standard map tile; the wall itself lays pieces at the map's width

// A wall piece of w x h tiles: terrain like the map's own brick and rock tiles, so blasts and tanks
// treat it by its tag.
template <class Kind>
TemplateRef piece(const char* name, const char* tag, const char* sprite, float w, float h) {
    return makeTemplate(name, [=](GameObject& o) {
        o.tag = tag;
        o.AddComponent<Kind>();
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->size = {w * kTile, h * kTile};
        r->order = DrawOrder::Terrain;
        auto* c = o.AddComponent<BoxCollider2D>();
        c->setSize({w * kTile, h * kTile});
        c->setCategory(Layer::Wall);
        c->setMask(Layer::All);
    });
}

// Sizes that close the ring around the base: side columns of half-tile bricks, rows of
// 1.25-tile bricks above and below; the rock wall in whole-tile columns and rows.
TemplateRef wallTemplate() {
    static const TemplateRef brick = piece<Brick>("BaseBrick", "Brick", "brick", 0.5f, 1.0f);
    static const TemplateRef brickHouse = piece<Brick>("BaseBrickHouse", "Brick", "brick", 1.25f, 0.5f);
    static const TemplateRef rock = piece<Rock>("BaseRock", "Rock", "rock", 1.0f, 1.0f);
    static const TemplateRef rockHouse = piece<Rock>("BaseRockHouse", "Rock", "rock", 1.25f, 1.0f);
    static const TemplateRef wall = makeTemplate("MainHouseWall", [](GameObject& o) {
        auto* w = o.AddComponent<MainHouseWall>();
        w->brick = brick;
        w->brickHouse = brickHouse;
        w->rock = rock;
        w->rockHouse = rockHouse;
    });
    return wall;
}
}  // namespace

void buildBase(GameObject& base, float timeLiveRockWall) {
    base.tag = "MainHouse";
    auto* r = base.AddComponent<SpriteRenderer>();
    r->sprite = "base";
    r->size = {2.5f * kTile, 2.0f * kTile};  // the 20 x 16 picture at the map's 8 pixels a tile
    r->order = DrawOrder::Terrain;

    auto* anim = base.AddComponent<Animator>();
    anim->AddState({"destroyed", {"base_destroyed"}, 1, true, Animator::Condition().flag("isShooted")});
    anim->AddState({"standing", {"base"}, 1, true, {}});

    // Solid: tanks drive around it, and shells stop on it and leave the blast that destroys it.
    auto* c = base.AddComponent<BoxCollider2D>();
    c->setSize({2.5f * kTile, 2.0f * kTile});
    c->setCategory(Layer::Base);
    c->setMask(Layer::PlayerTank | Layer::EnemyTank | Layer::PlayerShell | Layer::EnemyShell | Layer::Blast);

    auto* house = base.AddComponent<MainHouse>();
    house->explore_effect = bigExplosionTemplate();
    house->wall = wallTemplate();
    house->timeLiveRockWall = timeLiveRockWall;
}
