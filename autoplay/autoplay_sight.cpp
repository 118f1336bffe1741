#include "autoplay/autoplay_sight.h"

#include <algorithm>
#include <cmath>

#include "vocabulary/collision_layers.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "player/player.h"
#include "stage/itiem.h"
#include "terrain/tiles.h"

namespace autoplay {
namespace {
bool drawn(const SpriteRenderer* r) { return r && r->enabled(); }

// The digit after a prefix in a sprite's name ("enemy3_l1_a" → 3), or `otherwise`.
int digitAfter(const SpriteRenderer* r, const char* prefix, std::size_t length, int otherwise) {
    if (!r || r->sprite.compare(0, length, prefix) != 0 || r->sprite.size() <= length) return otherwise;
    char d = r->sprite[length];
    return d >= '1' && d <= '9' ? d - '0' : otherwise;
}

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
    groundKnown_ = false;
    kinds_.clear();
    standFor_.clear();
    tiles_.clear();
    gridRead_ = false;
}

Vec2 Sight::toCorner(GameObject* o) const {
    Vec3 p = o->transform().position();
    return Vec2{p.x / tile_ + width_ / 2.0f, height_ / 2.0f - p.y / tile_};
}

bool Sight::stayed(GameObject* o, Place& p) const {
    bool same = p.depth > 0;
    int d = 0;
    for (const Transform* t = &o->transform(); t; t = t->parent(), ++d) {
        // A UI parent places by its anchors, which have no version; a chain too deep is not kept.
        if (d == 4 || t->gameObject()->uiRect()) {
            p.depth = 0;
            p.corner = toCorner(o);
            return false;
        }
        if (p.chain[d] != t) {
            same = false;
            p.chain[d] = t;
        }
    }
    const std::uint64_t version = o->transform().chainVersion();
    if (same && d == p.depth && version == p.version) return true;
    p.depth = d;
    p.version = version;
    p.corner = toCorner(o);
    return false;
}

Vec2 Sight::placeOf(GameObject* o, Place& p) const {
    stayed(o, p);
    return p.corner;
}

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

// The object's kind from the list, found by walking it alongside the engine's list, which keeps
// creation order; most often it is the next one, as it was.
Sight::Kind& Sight::known(GameObject* o) {
    if (cursor_ < walked_) {
        Kind& k = kinds_[cursor_];
        if (k.id == o->id() && k.parts == o->components().size()) {
            ++cursor_;
            ++met_;
            k.seenAt = looks_;
            return k;
        }
    }
    return learn(o);
}

// Past the objects gone since the last look; a new object (or one with new parts) is looked at
// afresh.
Sight::Kind& Sight::learn(GameObject* o) {
    const std::uint64_t id = o->id();
    while (cursor_ < walked_ && kinds_[cursor_].id < id) ++cursor_;
    if (cursor_ < walked_ && kinds_[cursor_].id == id) {
        Kind& k = kinds_[cursor_++];
        if (k.parts != o->components().size()) k = kindOf(o);
        k.seenAt = looks_;
        ++met_;
        return k;
    }
    outOfOrder_ = outOfOrder_ || cursor_ < walked_;
    kinds_.push_back(kindOf(o));
    kinds_.back().seenAt = looks_;
    return kinds_.back();
}

// The objects not met in this walk are gone.
void Sight::endWalk() {
    if (met_ < walked_) kinds_.erase(std::remove_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.seenAt != looks_; }), kinds_.end());
    if (outOfOrder_) std::sort(kinds_.begin(), kinds_.end(), [](const Kind& a, const Kind& b) { return a.id < b.id; });
}

void Sight::learnGround() {
    GameObject* tilesRoot = tilesRoot_.get();
    ground_.assign(static_cast<std::size_t>(width_ * height_), '.');
    if (tilesRoot)
        for (Transform* t : tilesRoot->transform().children()) {
            GameObject* o = t->gameObject();
            Vec2 c = toCorner(o);
            int col = static_cast<int>(std::floor(c.x)), row = static_cast<int>(std::floor(c.y));
            if (col < 0 || row < 0 || col >= width_ || row >= height_) continue;
            std::size_t at = static_cast<std::size_t>(row * width_ + col);
            if (o->GetComponent<Sea>()) ground_[at] = 'W';
            else if (o->GetComponent<Forest>()) ground_[at] = 'F';
        }
    groundKnown_ = tilesRoot != nullptr;
}

// The ground with the bricks and rock that stand in the grid's cells on it: a tile shows the
// last piece taken into the cell a little inside its top left corner.
void Sight::readGrid() {
    tiles_ = ground_;
    const PhysicsWorld& physics = Engine::get().physics();
    if (!physics.hasGrid()) return;
    for (int row = 0; row < height_; ++row)
        for (int col = 0; col < width_; ++col) {
            Vec2 inside{(static_cast<float>(col) + 0.1f - width_ / 2.0f) * tile_, (height_ / 2.0f - static_cast<float>(row) - 0.1f) * tile_};
            GridCell cell;
            if (!physics.cellAt(inside, cell)) continue;
            BoxCollider2D* standing[4];
            int n = std::min(physics.cellColliders(cell, standing, 4), 4);
            for (int i = 0; i < n; ++i) {
                const std::string& tag = standing[i]->gameObject()->tag;
                if (tag != "Brick" && tag != "Rock") continue;
                tiles_[static_cast<std::size_t>(row * width_ + col)] = tag == "Brick" ? 'B' : 'R';
                break;
            }
        }
}

// The ground, with the bricks and rock standing on it. The grid is read again only when its cells
// changed since the last read.
void Sight::seeTiles() {
    const bool relearn = !tilesRoot_.get() || !groundKnown_ || !keep;
    if (relearn) learnGround();
    const std::uint64_t changes = Engine::get().physics().cellChanges();
    if (relearn || !gridRead_ || changes != gridReadAt_) {
        readGrid();
        gridRead_ = true;
        gridReadAt_ = changes;
    }
    v_.cells = tiles_;
}

void Sight::seeObject(GameObject* o, Kind& k) {
    if (k.sea) mark(placeOf(o, k.place), 'W');
    else if (k.forest) mark(placeOf(o, k.place), 'F');
    else if (k.tag == Kind::Base) { v_.base = placeOf(o, k.place); v_.haveBase = true; }
    else if (k.tag == Kind::Player && (tankName_ == "Player" ? k.playerNamed : o->name == tankName_)) {
        tank_ = o;
        v_.me = toCorner(o);
        v_.alive = drawn(k.sprite);
        v_.front = frontOf(o);
        v_.level = digitAfter(k.sprite, pictures_.c_str(), pictures_.size(), 1);
    } else if (k.tag == Kind::Player) {
        if (drawn(k.sprite)) {
            v_.partnerSeen = true;
            v_.partner = toCorner(o);
        }
    } else if (k.tag == Kind::Bot && drawn(k.sprite)) {
        tanks_.push_back({o, k.sprite});
    } else if (drawn(k.sprite) && k.sprite->sprite.compare(0, 6, "spawn_") == 0) {
        v_.spawning.push_back(toCorner(o));
    } else if (k.shield) {
        // Its own shield, not the other player's.
        if (!tank_ || !o->transform().parent() || o->transform().parent() == &tank_->transform()) v_.shielded = true;
    } else if (k.box && k.box->category == Layer::PlayerShell) {
        v_.myShells.push_back(o->id());
    } else if (k.box && k.box->category == Layer::EnemyShell && drawn(k.sprite)) {
        if (k.body) {
            Vec2 w = k.body->velocity().normalized();
            if (w.length() > 0.5f) v_.shells.push_back({toCorner(o), {std::round(w.x), -std::round(w.y)}});
        }
    } else if (k.item) {
        Vec3 p = o->transform().position();
        if (std::fabs(p.x) < 500 && std::fabs(p.y) < 500) { v_.item = toCorner(o); v_.haveItem = true; }
    }
}

// Every object but the tiles and the UI is looked at (what the tiles are was learnt from the
// ground and the grid); the UI, most of the objects, is passed over before any kind is kept.
void Sight::seeObjects() {
    GameObject* tilesRoot = tilesRoot_.get();
    const Transform* tilesFolder = tilesRoot ? &tilesRoot->transform() : nullptr;
    if (!keep) kinds_.clear();
    ++looks_;
    cursor_ = 0;
    walked_ = kinds_.size();
    met_ = 0;
    outOfOrder_ = false;
    marks_.clear();
    Engine::get().forEachObject([&](GameObject* o) {
        if (o->uiRect()) return;
        if (tilesFolder && o->transform().parent() == tilesFolder) return;
        Kind& k = known(o);
        if (k.tag == Kind::Brick || k.tag == Kind::Rock) return;  // read off the grid
        if (!o->activeInHierarchy()) return;
        seeObject(o, k);
    });
    endWalk();
}


// The base's wall ring and the base itself, by the base's place (its pieces are not tiles):
// never driven into, never fired at.
void Sight::markBaseZone() {
    if (!v_.haveBase) return;
    int bc = static_cast<int>(std::lround(v_.base.x)), br = static_cast<int>(std::lround(v_.base.y));
    for (int row = br - 2; row <= br + 1; ++row)
        for (int col = bc - 3; col <= bc + 2; ++col)
            if (col >= 0 && row >= 0 && col < width_ && row < height_) v_.cells[static_cast<std::size_t>(row * width_ + col)] = 'X';
}

// Where a tank can stand: per corner, -1, or the bricks it would have to shoot away.
// They change only with the tiles and with the tank's level (from 4 on it drives through rock).
void Sight::markStandingPlaces() {
    const bool rockStops = v_.level < 4;
    if (!keep) standFor_.clear();
    if (standFor_.size() == v_.cells.size() && standFor_ == v_.cells && standRockStops_ == rockStops) return;
    standFor_ = v_.cells;
    standRockStops_ = rockStops;
    v_.stand.assign(static_cast<std::size_t>((width_ + 1) * (height_ + 1)), -1);
    for (int r = 1; r < height_; ++r)
        for (int c = 1; c < width_; ++c) {
            int bricks = 0;
            bool ok = true;
            for (int dr = -1; dr <= 0 && ok; ++dr)
                for (int dc = -1; dc <= 0 && ok; ++dc) {
                    char k = v_.cells[static_cast<std::size_t>((r + dr) * width_ + c + dc)];
                    if (k == 'W' || k == 'X' || (k == 'R' && rockStops)) ok = false;
                    else if (k == 'B' || k == 'R') ++bricks;
                }
            if (ok) v_.stand[static_cast<std::size_t>(r * (width_ + 1) + c)] = static_cast<signed char>(bricks);
        }
}

// The enemy tanks in sight: one wholly under forest cannot be seen.
void Sight::seeEnemies() {
    for (auto [o, sprite] : tanks_) {
        Vec2 at = toCorner(o);
        int c = static_cast<int>(std::lround(at.x)), r = static_cast<int>(std::lround(at.y));
        if (v_.cell(c - 1, r - 1) == 'F' && v_.cell(c, r - 1) == 'F' && v_.cell(c - 1, r) == 'F' && v_.cell(c, r) == 'F') continue;
        v_.enemies.push_back({at, frontOf(o), digitAfter(sprite, "enemy", 5, 1)});
    }
}

void Sight::drive(const std::string& tankName, const std::string& pictures) {
    tankName_ = tankName;
    pictures_ = pictures;
}

const View& Sight::look() {
    v_.width = width_;
    v_.height = height_;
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
    v_.partnerSeen = false;
    tank_ = nullptr;
    tanks_.clear();
    seeObjects();
    seeTiles();
    for (auto [at, k] : marks_) v_.cells[at] = k;
    markBaseZone();
    markStandingPlaces();
    seeEnemies();
    return v_;
}

}  // namespace autoplay
