// The autoplay player's eyes: each frame it reads the battle off the screen's objects into a
// View. Water and forest are learnt from the map's tiles at the first look; the bricks and rock
// standing are read off the physics layer's grid, which holds what stands in each cell, whenever
// a still box may have come, gone or moved since the last read; what each object is (by its tag,
// name and parts) is worked out once and kept while the object lives.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene.h"
#include "autoplay/autoplay_view.h"

class SpriteRenderer;
class BoxCollider2D;
class Rigidbody2D;

namespace autoplay {

class Sight {
public:
    // The map in tiles, centred on the origin, and the tiles' object folder ("Tiles").
    void begin(int width, int height, float tile, GameObject* tilesRoot);
    // This frame's look; valid until the next.
    const View& look();
    // Off, each look works out every object and reads the whole grid afresh (the tests hold the
    // two to the same views).
    bool keep = true;
    // The tank it drives: its name and the start of its pictures' names ("player_l1_a": "player_l").
    void drive(const std::string& tankName, const std::string& pictures);

private:
    // What an object is, as far as the eyes care, from its tag, name and parts. An object's tag
    // and name are set as it is built; parts may be added later, so the kind is worked out again
    // when their count changes.
    // Where an object stands, kept while neither it nor any of its parents has moved: the
    // transforms up its chain and the object's chain version, the sum of their own versions. None
    // of them changes without its own version growing, so while the chain holds the same
    // transforms the sum stands exactly while none of them changed.
    struct Place {
        const Transform* chain[4] = {};
        std::uint64_t version = 0;
        int depth = 0;  // 0: not known
        Vec2 corner{};
    };
    struct Kind {
        std::uint64_t id = 0;
        std::uint64_t seenAt = 0;  // the look that last met the object
        std::size_t parts = 0;
        enum Tag : std::uint8_t { Other, Brick, Rock, Base, Player, Bot } tag = Other;
        bool playerNamed = false;
        bool sea = false, forest = false, shield = false, item = false;
        SpriteRenderer* sprite = nullptr;
        BoxCollider2D* box = nullptr;
        Rigidbody2D* body = nullptr;
        Place place;  // of the still kinds: bricks, rock, water, forest, the base
    };
    static Kind kindOf(GameObject* o);
    Kind& known(GameObject* o);
    Kind& learn(GameObject* o);
    void endWalk();

    Vec2 toCorner(GameObject* o) const;
    // Whether the object stands where it stood at the last call (false when that is not known);
    // the place is brought up to date.
    bool stayed(GameObject* o, Place& p) const;
    Vec2 placeOf(GameObject* o, Place& p) const;
    void mark(Vec2 corner, char k);
    void learnGround();
    void readGrid();
    void seeTiles();
    void seeObjects();
    void seeObject(GameObject* o, Kind& k);
    void markBaseZone();
    void markStandingPlaces();
    void seeEnemies();

    std::string tankName_ = "Player", pictures_ = "player_l";
    GameObject* tank_ = nullptr;  // this frame's, once seen
    int width_ = 26, height_ = 26;
    float tile_ = 1;
    View v_;

    ObjectRef tilesRoot_;
    bool groundKnown_ = false;
    // The ground with the bricks and rock the grid showed at its last read on it, and the count of
    // the grid's changes it was read at.
    std::vector<char> tiles_;
    bool gridRead_ = false;
    std::uint64_t gridReadAt_ = 0;
    // The cells other objects mark, put on the map after the tiles (as one who looks at the
    // tiles first would).
    std::vector<std::pair<std::size_t, char>> marks_;
    std::vector<char> ground_;  // water and forest, which nothing breaks
    // The tiles and the level the standing places were last worked out for.
    std::vector<char> standFor_;
    bool standRockStops_ = true;

    // Kinds of the objects seen (neither tiles nor UI), by id (objects come in creation order, so
    // a new one goes last): walked alongside the engine's list at each look, those not met then dropped.
    std::vector<Kind> kinds_;
    std::size_t cursor_ = 0, walked_ = 0, met_ = 0;
    std::uint64_t looks_ = 0;
    bool outOfOrder_ = false;
    std::vector<std::pair<GameObject*, SpriteRenderer*>> tanks_;  // enemy tanks drawn, before the forest hides some
};

}  // namespace autoplay
