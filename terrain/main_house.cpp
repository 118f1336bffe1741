#include "terrain/main_house.h"

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/time.h"
#include "flow/stage_control.h"
#include "vocabulary/map_game.h"
#include "sound/sound_manager.h"

namespace {
// One wall piece: which of the wall's four templates, and its place in tiles from the centre.
enum class Piece { Brick, BrickHouse, Rock, RockHouse };
struct PiecePlace {
    Piece piece;
    float a, b;
};

// The brick wall: two columns of `brick` on each side, two rows of `brickHouse` above and below.
constexpr PiecePlace kBrickWall[] = {
    {Piece::Brick, -1.5f, -0.5f},        {Piece::Brick, -1.5f, 0.5f},         {Piece::Brick, -1.5f, 1.5f},
    {Piece::Brick, -2.0f, -0.5f},        {Piece::Brick, -2.0f, 0.5f},         {Piece::Brick, -2.0f, 1.5f},
    {Piece::BrickHouse, -0.625f, 1.25f}, {Piece::BrickHouse, 0.625f, 1.25f},  {Piece::BrickHouse, -0.625f, 1.75f},
    {Piece::BrickHouse, 0.625f, 1.75f},  {Piece::Brick, 2.0f, 1.5f},          {Piece::Brick, 1.5f, 1.5f},
    {Piece::Brick, 1.5f, 0.5f},          {Piece::Brick, 1.5f, -0.5f},         {Piece::Brick, -1.5f, -1.5f},
    {Piece::Brick, 2.0f, 0.5f},          {Piece::Brick, 2.0f, -0.5f},         {Piece::Brick, -2.0f, -1.5f},
    {Piece::BrickHouse, -0.625f, -1.25f}, {Piece::BrickHouse, 0.625f, -1.25f}, {Piece::BrickHouse, -0.625f, -1.75f},
    {Piece::BrickHouse, 0.625f, -1.75f}, {Piece::Brick, 1.5f, -1.5f},         {Piece::Brick, 2.0f, -1.5f},
};

// The rock wall: one column of `rock` on each side, one row of `rockHouse` above and below.
constexpr PiecePlace kRockWall[] = {
    {Piece::Rock, -1.75f, -0.5f},      {Piece::Rock, -1.75f, 0.5f},      {Piece::Rock, -1.75f, 1.5f},
    {Piece::RockHouse, -0.625f, 1.5f}, {Piece::RockHouse, 0.625f, 1.5f}, {Piece::Rock, 1.75f, 1.5f},
    {Piece::Rock, 1.75f, 0.5f},        {Piece::Rock, 1.75f, -0.5f},      {Piece::Rock, -1.75f, -1.5f},
    {Piece::RockHouse, -0.625f, -1.5f}, {Piece::RockHouse, 0.625f, -1.5f}, {Piece::Rock, 1.75f, -1.5f},
};

Vec2 xyOf(const Transform& t) { return t.position().xy(); }
}  // namespace

// ---------------------------------------------------------------- the base

MainHouse::MainHouse() { Expose("Explore", [this] { Explore(); }); }

void MainHouse::Start() {
    soundManager = FindObjectOfType<SoundManager>();
    gameManager = FindObjectOfType<StageControl>();
    anim = gameObject()->GetComponent<Animator>();
    if (anim) anim->SetBool("isShooted", false);
    // A rock item taken before this start has already made the wall.
    if (!wallObject_) createBrickWall();
}

void MainHouse::Update() {
    if (!isRockBuilded) return;
    timeLiveCounter += Time::deltaTime();
    if (timeLiveCounter >= timeLiveRockWall) {
        Debug::Log("Recreate wall!");
        isRockBuilded = false;
        if (wallObject_) wall_->DestroyWall();
        createBrickWall();
        // The new wall stands in the frame the old one went, for the ray casts and the picture
        // that follow in it, not from the wall's start.
        if (wallObject_) wall_->buildBricks();
    }
}

void MainHouse::createBrickWall() {
    GameObject* w = Instantiate(wall, transform().position(), transform().rotation());
    wall_ = w->GetComponent<MainHouseWall>();
    wallObject_ = wall_ ? w : nullptr;
}

void MainHouse::createRockWall() {
    isRockBuilded = true;
    timeLiveCounter = 0;
    if (!wallObject_) createBrickWall();
    if (wallObject_) wall_->makeRockwall(xyOf(wall_->transform()));
}

void MainHouse::Explore() {
    if (isExplore) return;
    isExplore = true;
    // A blast may come before this object's start in the frame it was made.
    if (!anim) anim = gameObject()->GetComponent<Animator>();
    if (!gameManager) gameManager = FindObjectOfType<StageControl>();
    if (!soundManager) soundManager = FindObjectOfType<SoundManager>();
    if (anim) anim->SetBool("isShooted", true);
    Instantiate(explore_effect, transform().position(), transform().rotation());
    if (soundManager) soundManager->PlayMainHouseExploreSound();
    Debug::Log("MainHouse explore!");
    if (gameManager) gameManager->MissionFail();
}

// ---------------------------------------------------------------- the wall

// The map is looked up at creation as well as at start, so that a rock wall asked for in the very
// frame the wall was made (before its start) is laid at the map's tile width.
void MainHouseWall::Awake() { map = FindObjectOfType<MapGame>(); }

void MainHouseWall::Start() {
    if (!map) map = FindObjectOfType<MapGame>();
    buildBricks();
}

void MainHouseWall::buildBricks() {
    if (bricksBuilt_) return;
    bricksBuilt_ = true;
    makeBrickWall(xyOf(transform()));
}

float MainHouseWall::tileWidth() {
    if (!map) map = FindObjectOfType<MapGame>();
    return map ? map->titleWidth : MapGame{}.titleWidth;
}

namespace {
const TemplateRef& templateOf(const MainHouseWall& wall, Piece piece) {
    switch (piece) {
        case Piece::Brick: return wall.brick;
        case Piece::BrickHouse: return wall.brickHouse;
        case Piece::Rock: return wall.rock;
        default: return wall.rockHouse;
    }
}

// Creates the pieces in the table's order, then hangs them all under the wall, keeping their places.
template <std::size_t N>
void layPieces(MainHouseWall& wall, const PiecePlace (&places)[N], Vec2 centre, float w) {
    GameObject* made[N];
    for (std::size_t i = 0; i < N; ++i) {
        const PiecePlace& p = places[i];
        made[i] = Instantiate(templateOf(wall, p.piece), {centre.x + p.a * w, centre.y + p.b * w, 0}, wall.transform().rotation());
    }
    for (GameObject* piece : made) piece->transform().SetParent(&wall.transform(), true);
}
}  // namespace

void MainHouseWall::makeBrickWall(Vec2 centrePoint) { layPieces(*this, kBrickWall, centrePoint, tileWidth()); }
void MainHouseWall::makeRockwall(Vec2 centrePoint) { layPieces(*this, kRockWall, centrePoint, tileWidth()); }

// At once, not at the end of the frame: the fresh wall made right after never meets this one.
void MainHouseWall::DestroyWall() { DestroyImmediate(gameObject()); }
