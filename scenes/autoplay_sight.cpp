/*
 * Turns the engine's live objects into a top-down map of cells and corners. begin() sets the map's
 * size and drops what was kept from an earlier map; each look() then empties the view, lays down
 * the ground, walks the objects once, covers the base's zone, works out standing places and last
 * filters the enemy tanks. The later steps read the cells the earlier ones wrote, so their order
 * matters. Tiles and object kinds are kept in lists sorted by id and matched by cursors moving
 * along with the walk, which relies on objects coming in rising id order to stay cheap.
 */
#include "scenes/autoplay_sight.h"

#include <algorithm>
#include <cmath>

#include "flow/collision_layers.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "player/player.h"
#include "stage/itiem.h"
#include "terrain/tiles.h"

namespace autoplay {
namespace {
bool drawn(const SpriteRenderer* r) { return r && r->enabled(); }

// The digit after a prefix in a sprite's name ("enemy3_l1_a" → 3), or `otherwise`.
int digitAfter(const SpriteRenderer* r, const char* prefix, std::size_t length, int otherwise) {
    // A name shorter than the prefix fails the comparison, and one that ends with it has no digit
    // to read. A '0' or a letter there also gives `otherwise`.
    if (!r || r->sprite.compare(0, length, prefix) != 0 || r->sprite.size() <= length) return otherwise;
    char d = r->sprite[length];
    return d >= '1' && d <= '9' ? d - '0' : otherwise;
}

// The object's own up axis carried into the world, with y turned over because rows grow downwards:
// a tank facing up gives (0, -1). Rounding takes off what rotation leaves behind, so fronts can be
// compared with whole directions.
Vec2 frontOf(GameObject* o) {
    Vec3 f = o->transform().worldLinear() * Vec3{0, 1, 0};
    return Vec2{std::round(f.x), -std::round(f.y)};
}
}  // namespace

void Sight::begin(int width, int height, float tile, GameObject* tilesRoot) {
    width_ = width;
    height_ = height;
    tile_ = tile;
    tilesRoot_ = tilesRoot;
    tilesKnown_ = false;
    // Kept kinds hold corners worked out with the old size and tile, so they must go when those
    // change.
    kinds_.clear();
    // Emptied so the standing places are worked out again: two maps with equal cells in a row but
    // different widths would otherwise pass for the same.
    standFor_.clear();
}

// World origin is the map's middle and y points up there; here (0, 0) is the top left corner and y
// points down. On a 26 x 26 map with tile 1, the world's (-12.5, 12.5) becomes (0.5, 0.5), the
// middle of the first cell.
Vec2 Sight::toCorner(GameObject* o) const {
    Vec3 p = o->transform().position();
    return Vec2{p.x / tile_ + width_ / 2.0f, height_ / 2.0f - p.y / tile_};
}

// Gives the kept corner if the chain of transforms still matches link by link. The walk goes on
// after a mismatch, so that the new chain is stored whole for next time.
Vec2 Sight::placeOf(GameObject* o, Place& p) const {
    bool same = p.depth > 0;
    int d = 0;
    const Transform* t = &o->transform();
    for (; t && d < 4; t = t->parent(), ++d) {
        if (t->gameObject()->uiRect()) {  // a UI parent places by its anchors, which have no version
            p.depth = 0;
            return toCorner(o);
        }
        const std::uint64_t version = t->chainVersion();
        if (same && (d >= p.depth || p.chain[d] != t || p.versions[d] != version)) same = false;
        p.chain[d] = t;
        p.versions[d] = version;
    }
    // Parents remain beyond the four kept, and a move of theirs would go unnoticed, so the place
    // is worked out on each call.
    if (t) {  // too deep to keep
        p.depth = 0;
        return toCorner(o);
    }
    // The depths must agree too: a chain cut from three links to two could match on both and still
    // be a different one.
    if (same && d == p.depth) return p.corner;
    p.depth = d;
    p.corner = toCorner(o);
    return p.corner;
}

// Only noted here, as the tiles are still being put on the map during the walk. Places off the map
// are dropped; (3.5, 4.5) on a map 26 wide is cell 4 * 26 + 3 = 107.
void Sight::mark(Vec2 c, char k) {
    int col = static_cast<int>(std::floor(c.x)), row = static_cast<int>(std::floor(c.y));
    if (col >= 0 && row >= 0 && col < width_ && row < height_) marks_.push_back({static_cast<std::size_t>(row * width_ + col), k});
}

Sight::Kind Sight::kindOf(GameObject* o) {
    Kind k;
    k.id = o->id();
    k.parts = o->components().size();
    if (o->tag == "Brick") k.tag = Kind::Brick;
    else if (o->tag == "Rock") k.tag = Kind::Rock;
    else if (o->tag == "MainHouse") k.tag = Kind::Base;
    else if (o->tag == "Player") k.tag = Kind::Player;
    else if (o->tag == "Bot") k.tag = Kind::Bot;
    k.playerNamed = o->name == "Player";
    k.sea = o->GetComponent<Sea>() != nullptr;
    k.forest = o->GetComponent<Forest>() != nullptr;
    k.shield = o->GetComponent<Shield>() != nullptr;
    k.item = o->GetComponent<Itiem>() != nullptr;
    k.sprite = o->GetComponent<SpriteRenderer>();
    k.box = o->GetComponent<BoxCollider2D>();
    k.body = o->GetComponent<Rigidbody2D>();
    return k;
}

// The object's kind from last frame's list, found by walking it alongside the engine's list, which
// keeps creation order; a new object (or one with new parts) is looked at afresh.
Sight::Kind& Sight::known(GameObject* o) {
    const std::uint64_t id = o->id();
    // The cursor only moves forward, so an id behind it, or a cursor at the end, calls for a
    // binary search. Otherwise the loop below skips the objects that have gone.
    if (cursor_ >= kinds_.size() || kinds_[cursor_].id > id)
        cursor_ = static_cast<std::size_t>(
            std::lower_bound(kinds_.begin(), kinds_.end(), id, [](const Kind& k, std::uint64_t i) { return k.id < i; }) - kinds_.begin());
    while (cursor_ < kinds_.size() && kinds_[cursor_].id < id) ++cursor_;
    if (cursor_ < kinds_.size() && kinds_[cursor_].id == id && kinds_[cursor_].parts == o->components().size())
        nextKinds_.push_back(kinds_[cursor_]);
    else
        nextKinds_.push_back(kindOf(o));
    // Points into a growing list: use it before the next call, which may move the list's storage.
    return nextKinds_.back();
}

void Sight::learnTiles() {
    GameObject* tilesRoot = tilesRoot_.get();
    // Only water and forest go into the ground for good; bricks and rocks are listed apart because
    // they can disappear.
    ground_.assign(static_cast<std::size_t>(width_ * height_), '.');
    tiles_.clear();
    if (tilesRoot)
        for (Transform* t : tilesRoot->transform().children()) {
            GameObject* o = t->gameObject();
            Vec2 c = toCorner(o);
            int col = static_cast<int>(std::floor(c.x)), row = static_cast<int>(std::floor(c.y));
            if (col < 0 || row < 0 || col >= width_ || row >= height_) continue;
            std::size_t at = static_cast<std::size_t>(row * width_ + col);
            if (o->tag == "Brick") tiles_.push_back({o->id(), at, 'B', false, tiles_.size()});
            else if (o->tag == "Rock") tiles_.push_back({o->id(), at, 'R', false, tiles_.size()});
            else if (o->GetComponent<Sea>()) ground_[at] = 'W';
            else if (o->GetComponent<Forest>()) ground_[at] = 'F';
        }
    auto byId = [](const TileSeen& a, const TileSeen& b) { return a.id < b.id; };
    // If the children already come in id order, the walk writes them in the right order by itself.
    // Otherwise order matters only where kinds differ on one cell: with rock 9 before brick 5
    // among the children, the brick should show, but a walk by id would write the rock last.
    childOrderCounts_ = false;
    if (!std::is_sorted(tiles_.begin(), tiles_.end(), byId)) {
        std::vector<char> kindAt(ground_.size(), 0);
        for (const TileSeen& t : tiles_) {
            if (kindAt[t.at] && kindAt[t.at] != t.kind) childOrderCounts_ = true;
            kindAt[t.at] = t.kind;
        }
        std::sort(tiles_.begin(), tiles_.end(), byId);
    }
    // With no folder this stays false, so the next look tries again.
    tilesKnown_ = tilesRoot != nullptr;
}

// The ground; the bricks and rocks still standing are put on it by the walk of the objects.
void Sight::seeTiles() {
    if (!tilesRoot_.get() || !tilesKnown_) learnTiles();
    // A fresh copy each frame: a brick that is gone leaves bare ground simply because nothing
    // writes it again.
    v_.cells = ground_;
}

// The tile of that id, found by walking the list alongside the engine's list, or null.
Sight::TileSeen* Sight::tileOf(std::uint64_t id) {
    // The cursor stands just past the last tile matched, so a repeated or smaller id has to be
    // searched for from the start.
    if (tileCursor_ > 0 && tiles_[tileCursor_ - 1].id >= id)
        tileCursor_ = static_cast<std::size_t>(
            std::lower_bound(tiles_.begin(), tiles_.end(), id, [](const TileSeen& t, std::uint64_t i) { return t.id < i; }) - tiles_.begin());
    while (tileCursor_ < tiles_.size() && tiles_[tileCursor_].id < id) ++tileCursor_;
    if (tileCursor_ == tiles_.size() || tiles_[tileCursor_].id != id) return nullptr;
    return &tiles_[tileCursor_++];
}

// The first test that fits decides, so the order counts. Bricks and rocks that get here are ones
// outside the tiles' folder.
void Sight::seeObject(GameObject* o, Kind& k) {
    if (k.tag == Kind::Brick) mark(placeOf(o, k.place), 'B');
    else if (k.tag == Kind::Rock) mark(placeOf(o, k.place), 'R');
    else if (k.sea) mark(placeOf(o, k.place), 'W');
    else if (k.forest) mark(placeOf(o, k.place), 'F');
    else if (k.tag == Kind::Base) { v_.base = placeOf(o, k.place); v_.haveBase = true; }
    else if (k.tag == Kind::Player && k.playerNamed) {
        v_.me = toCorner(o);
        v_.alive = drawn(k.sprite);
        v_.front = frontOf(o);
        v_.level = digitAfter(k.sprite, "player_l", 8, 1);
    } else if (k.tag == Kind::Bot && drawn(k.sprite)) {
        tanks_.push_back({o, k.sprite});
    } else if (drawn(k.sprite) && k.sprite->sprite.compare(0, 6, "spawn_") == 0) {
        v_.spawning.push_back(toCorner(o));
    } else if (k.shield) {
        v_.shielded = true;
    } else if (k.box && k.box->category == Layer::PlayerShell) {
        v_.myShells.push_back(o->id());
    } else if (k.box && k.box->category == Layer::EnemyShell && drawn(k.sprite)) {
        if (k.body) {
            Vec2 w = k.body->velocity().normalized();
            // Drops shells with no direction to speak of. One flying down has (0, -1) in the world
            // and is stored as (0, 1).
            if (w.length() > 0.5f) v_.shells.push_back({toCorner(o), {std::round(w.x), -std::round(w.y)}});
        }
    } else if (k.item) {
        Vec3 p = o->transform().position();
        // An item 500 units or more from the origin on either axis counts as not there.
        if (std::fabs(p.x) < 500 && std::fabs(p.y) < 500) { v_.item = toCorner(o); v_.haveItem = true; }
    }
}

void Sight::seeObjects() {
    GameObject* tilesRoot = tilesRoot_.get();
    const Transform* tilesFolder = tilesRoot ? &tilesRoot->transform() : nullptr;
    // A tile in the folder is shown when it and the folder are.
    const bool folderShown = tilesRoot && tilesRoot->activeInHierarchy();
    nextKinds_.clear();
    cursor_ = 0;
    tileCursor_ = 0;
    marks_.clear();
    shownTiles_.clear();
    std::size_t tilesMet = 0;
    Engine::get().forEachObject([&](GameObject* o) {
        const Transform* parent = o->transform().parent();
        if (TileSeen* t = tileOf(o->id())) {
            // Set even for a hidden tile: it still exists and may be shown again, so it must not
            // be struck off the list below.
            t->seen = true;
            ++tilesMet;
            if (parent && parent == tilesFolder ? o->activeSelf() && folderShown : o->activeInHierarchy()) {
                if (childOrderCounts_) shownTiles_.push_back(static_cast<std::size_t>(t - tiles_.data()));
                else v_.cells[t->at] = t->kind;
            }
        }
        // The folder's children are done with by now, through the ground or the tile list, and
        // must not be marked a second time.
        if (o->uiRect() || (tilesFolder && parent == tilesFolder)) return;
        if (!o->activeInHierarchy()) return;
        seeObject(o, known(o));
    });
    // Objects not met on this walk, or inactive, drop out here and are looked at afresh if they
    // come back.
    kinds_.swap(nextKinds_);
    if (childOrderCounts_) {
        std::sort(shownTiles_.begin(), shownTiles_.end(), [&](std::size_t a, std::size_t b) { return tiles_[a].order < tiles_[b].order; });
        for (std::size_t i : shownTiles_) v_.cells[tiles_[i].at] = tiles_[i].kind;
    }
    for (auto [at, k] : marks_) v_.cells[at] = k;
    // A tile once gone stays gone.
    if (tilesMet < tiles_.size())
        tiles_.erase(std::remove_if(tiles_.begin(), tiles_.end(), [](const TileSeen& t) { return !t.seen; }), tiles_.end());
    // Cleared for the next walk, or a tile destroyed by then would still count as met.
    for (TileSeen& t : tiles_) t.seen = false;
}

// The base's wall ring and the base itself, by the base's place (its pieces are not tiles):
// never driven into, never fired at.
void Sight::markBaseZone() {
    if (!v_.haveBase) return;
    int bc = static_cast<int>(std::lround(v_.base.x)), br = static_cast<int>(std::lround(v_.base.y));
    // Corner c lies between cells c - 1 and c, hence the uneven bounds: a base at (13, 24) covers
    // columns 10 to 15 and rows 22 to 25. This overwrites whatever the walk put there.
    for (int row = br - 2; row <= br + 1; ++row)
        for (int col = bc - 3; col <= bc + 2; ++col)
            if (col >= 0 && row >= 0 && col < width_ && row < height_) v_.cells[static_cast<std::size_t>(row * width_ + col)] = 'X';
}

// Where a tank can stand: per corner, -1, or the bricks it would have to shoot away.
// They change only with the tiles and with the tank's level (from 4 on it drives through rock).
void Sight::markStandingPlaces() {
    const bool rockStops = v_.level < 4;
    if (standFor_.size() == v_.cells.size() && standFor_ == v_.cells && standRockStops_ == rockStops) return;
    standFor_ = v_.cells;
    standRockStops_ = rockStops;
    // Corners on the rim keep -1, since the loops leave them out; that also keeps the four cells
    // read below within the map.
    v_.stand.assign(static_cast<std::size_t>((width_ + 1) * (height_ + 1)), -1);
    for (int r = 1; r < height_; ++r)
        for (int c = 1; c < width_; ++c) {
            int bricks = 0;
            bool ok = true;
            for (int dr = -1; dr <= 0 && ok; ++dr)
                for (int dc = -1; dc <= 0 && ok; ++dc) {
                    // A tank on a corner covers the four cells that meet there. Two bricks among
                    // them give 2, for which the planner adds 2 * 2.5 = 5 to the step; one
                    // blocking cell is enough to give -1.
                    char k = v_.cells[static_cast<std::size_t>((r + dr) * width_ + c + dc)];
                    if (k == 'W' || k == 'X' || (k == 'R' && rockStops)) ok = false;
                    else if (k == 'B' || k == 'R') ++bricks;
                }
            if (ok) v_.stand[static_cast<std::size_t>(r * (width_ + 1) + c)] = static_cast<signed char>(bricks);
        }
}

// The enemy tanks in sight: one wholly under forest cannot be seen.
void Sight::seeEnemies() {
    // Runs after the walk because the forest cells must all be on the map first. One cell of the
    // four without forest leaves the tank in sight.
    for (auto [o, sprite] : tanks_) {
        Vec2 at = toCorner(o);
        int c = static_cast<int>(std::lround(at.x)), r = static_cast<int>(std::lround(at.y));
        if (v_.cell(c - 1, r - 1) == 'F' && v_.cell(c, r - 1) == 'F' && v_.cell(c - 1, r) == 'F' && v_.cell(c, r) == 'F') continue;
        v_.enemies.push_back({at, frontOf(o), digitAfter(sprite, "enemy", 5, 1)});
    }
}

const View& Sight::look() {
    v_.width = width_;
    v_.height = height_;
    // The walk only sets what it finds and never unsets it, so without this an item already taken
    // or a shield that ended would stay in the view.
    v_.alive = false;
    v_.me = {};
    v_.front = {0, -1};
    v_.level = 1;
    v_.haveBase = v_.haveItem = v_.shielded = false;
    v_.base = v_.item = {};
    v_.enemies.clear();
    v_.shells.clear();
    v_.spawning.clear();
    v_.myShells.clear();
    tanks_.clear();
    seeTiles();
    seeObjects();
    markBaseZone();
    markStandingPlaces();
    seeEnemies();
    return v_;
}

}  // namespace autoplay
