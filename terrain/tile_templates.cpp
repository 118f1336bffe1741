/*
 * Hands out the ready-made template for a map tile, given the letter of its kind. The first call
 * of tileTemplate builds all four as function-local statics, whichever letter it was given, and
 * later calls return those same objects. Each recipe puts a marker script and a one-tile picture
 * on a fresh object; solid() then adds the collider that decides what the tile stops, and forest
 * goes without one.
 */
#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "terrain/terrain_templates.h"
#include "terrain/tiles.h"
#include "vocabulary/tile_kinds.h"

namespace {
constexpr float kTile = kTileSize;

void solid(GameObject& o, std::uint16_t category, std::uint16_t mask) {
    auto* c = o.AddComponent<BoxCollider2D>();
    c->setSize({kTile, kTile});
    c->setCategory(category);
    c->setMask(mask);
}

void picture(GameObject& o, const char* sprite, int order) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = {kTile, kTile};
    r->order = order;
}
}  // namespace

// Brick and rock stop tanks, shells, blasts and sight; water stops tanks only; forest stops
// nothing and is drawn over the tanks.
TemplateRef tileTemplate(char kind) {
    static const TemplateRef brick = makeTemplate("Brick", [](GameObject& o) {
        o.tag = "Brick";
        o.AddComponent<Brick>();
        picture(o, "brick", DrawOrder::Terrain);
        solid(o, Layer::Wall, Layer::All);
    });
    static const TemplateRef rock = makeTemplate("Rock", [](GameObject& o) {
        o.tag = "Rock";
        o.AddComponent<Rock>();
        picture(o, "rock", DrawOrder::Terrain);
        solid(o, Layer::Wall, Layer::All);
    });
    // With no collider nothing can meet a forest tile; only its draw order sets it apart from the
    // ground.
    static const TemplateRef forest = makeTemplate("Forest", [](GameObject& o) {
        o.AddComponent<Forest>();
        picture(o, "forest", DrawOrder::Forest);
    });
    static const TemplateRef water = makeTemplate("Sea", [](GameObject& o) {
        o.AddComponent<Sea>();
        picture(o, "water_1", DrawOrder::Water);
        auto* a = o.AddComponent<Animator>();
        a->AddState({"ripple", {"water_1", "water_2"}, 1.5f, true, {}});
        a->ambient = true;  // a map may hold a thousand of these: they idle between frames
        // The mask names the two tank layers alone, so shells cross water where Layer::All makes
        // brick and rock stop them.
        solid(o, Layer::Water, Layer::PlayerTank | Layer::EnemyTank);
    });
    switch (kind) {
        case 'B': return brick;
        case 'R': return rock;
        case 'F': return forest;
        case 'W': return water;
        // Letters are matched exactly, so 'b' ends here as '.' does, and a caller has to allow for
        // a null template.
        default: return nullptr;
    }
}
