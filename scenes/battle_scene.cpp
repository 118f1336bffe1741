// A battle scene, "Map N", built from stage file N: the camera, the map with its spawn points and
// tiles, the base, the player's tank, the stage controller with its templates, the sound cues, the
// controls and the heads-up display.
#include "scenes/battle_scene.h"

#include <algorithm>
#include <cstdlib>

#include "vocabulary/battle_margins.h"
#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "enemy/enemy_templates.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/overlay.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "player/camera_pair.h"
#include "player/player.h"
#include "player/player_templates.h"
#include "autoplay/autoplay.h"
#include "scenes/game_config.h"
#include "scenes/message_scene.h"
#include "stage/hud.h"
#include "stage/game_manager.h"
#include "vocabulary/map_game.h"
#include "sound/menu_sounds.h"
#include "sound/sound_manager.h"
#include "flow/play_mode.h"
#include "stage/stage_file.h"
#include "stage/stage_templates.h"
#include "stage/two_player_hud.h"
#include "terrain/terrain_templates.h"
#include "terrain/tiles.h"

namespace {
GameObject* point(const std::string& name, Vec2 at, GameObject* parent) {
    GameObject* o = CreateObject(name, parent);
    o->transform().setPosition({at.x, at.y, 0});
    return o;
}
}  // namespace

// The view shows the standard 26-tile field with a margin; larger stages scroll with the tank.
float battleViewHalfHeight() { return 13 * StageData::kTileSize + 0.18f; }

namespace {
// Limits worked out from the map's size assume a square view; fit them to the real one: a phone's
// view is fitted as the narrowest phone's (16:9), a narrower screen's (a tablet's) as it is.
StageData fittedToView(const StageData& given) {
    StageData stage = given;
    if (stage.cameraAuto && stage.followCamera) {
        float halfH = battleViewHalfHeight();
        Vec2 screen = Engine::get().ui().screenSize;
        float aspect = ScreenShape::narrow(screen) ? screen.x / screen.y : ScreenShape::kPhoneAspect;
        stage.fitCamera({halfH * aspect, halfH});
    }
    return stage;
}

// Half the map's size in world units.
Vec2 halfSize(const StageData& stage) {
    return {stage.width * StageData::kTileSize / 2, stage.height * StageData::kTileSize / 2};
}

GameObject* buildCamera(const StageData& stage) {
    GameObject* camObj = CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->background = {0.03f, 0.03f, 0.04f, 1};
    cam->pixelGrid = {StageData::kTileSize, kTileSourcePixels};
    float fitHalf = halfSize(stage).y + 0.18f;
    cam->orthographicSize = stage.followCamera ? battleViewHalfHeight() : std::max(fitHalf, 1.0f);
    camObj->transform().setPosition({0, 0, -10});
    return camObj;
}

void buildGround(const StageData& stage) {
    Vec2 half = halfSize(stage);
    GameObject* ground = CreateObject("Ground");
    auto* g = ground->AddComponent<SpriteRenderer>();
    g->sprite = "";  // a plain field: the ground's colour, not a stretched picture
    g->color = {0.1f, 0.1f, 0.12f, 1};
    g->size = {half.x * 2, half.y * 2};
    g->order = DrawOrder::Ground;
}

constexpr int kCellsPerTile = 4;

// The map with its spawn points, then its tiles.
void buildMap(const StageData& stage) {
    const float tile = StageData::kTileSize;
    GameObject* mapObj = CreateObject("Map");
    auto* map = mapObj->AddComponent<MapGame>();
    map->titleWidth = tile;
    map->titleHeight = tile;
    map->sizeWidth = stage.width;
    map->sizeHeight = stage.height;
    map->playerSpawnPoint = point("PlayerSpawn", stage.cornerToWorld(stage.playerSpawn), mapObj);
    GameObject** spawns[] = {&map->botSpwanPoint_1, &map->botSpwanPoint_2, &map->botSpwanPoint_3, &map->botSpwanPoint_4,
                             &map->botSpwanPoint_5};
    for (int i = 0; i < 5; ++i)
        *spawns[i] = point("BotSpawn " + std::to_string(i + 1), stage.cornerToWorld(stage.botSpawns[i]), mapObj);
    if (PlayMode::twoPlayers())
        map->secondPlayerSpawnPoint = point("Player2Spawn", stage.cornerToWorld(secondPlayerSpawn(stage)), mapObj);

    // The physics layer's grid over the map, in cells of a quarter tile: each tile and each piece
    // of the base's wall, which break one by one, covers whole cells.
    const Vec2 half = halfSize(stage);
    Engine::get().physics().setGrid({-half.x, -half.y}, tile / kCellsPerTile, stage.width * kCellsPerTile,
                                    stage.height * kCellsPerTile);

    GameObject* tiles = CreateObject("Tiles");
    for (int r = 0; r < stage.height; ++r)
        for (int c = 0; c < stage.width; ++c)
            if (TemplateRef t = tileTemplate(stage.tileAt(c, r))) {
                Vec2 at = stage.tileCenter(c, r);
                Instantiate(t, {at.x, at.y, 0}, tiles);
            }
}

// The edge of the map: tanks stay on it and shells burst against it; no blast breaks it.
void buildEdge(const StageData& stage) {
    const float halfW = halfSize(stage).x, halfH = halfSize(stage).y;
    GameObject* edge = CreateObject("Edge");
    const float thick = 1.0f;
    const Vec2 sides[4][2] = {{{0, halfH + thick / 2}, {halfW * 2 + 2 * thick, thick}},
                              {{0, -halfH - thick / 2}, {halfW * 2 + 2 * thick, thick}},
                              {{-halfW - thick / 2, 0}, {thick, halfH * 2}},
                              {{halfW + thick / 2, 0}, {thick, halfH * 2}}};
    for (auto& side : sides) {
        GameObject* w = CreateObject("EdgeWall", edge);
        w->transform().setPosition({side[0].x, side[0].y, 0});
        auto* c = w->AddComponent<BoxCollider2D>();
        c->setSize(side[1]);
        c->setCategory(Layer::Wall);
    }
}

void buildBaseAndPlayer(const StageData& stage) {
    GameObject* base = point("MainHouse", stage.cornerToWorld(stage.base), nullptr);
    buildBase(*base, stage.timeLiveRockWall);
    GameObject* tank = point("Player", stage.cornerToWorld(stage.playerSpawn), nullptr);
    buildPlayerTank(*tank);
    if (!PlayMode::twoPlayers()) return;
    GameObject* second = point("Player 2", stage.cornerToWorld(secondPlayerSpawn(stage)), nullptr);
    buildSecondPlayerTank(*second);
    // Each player's shell stops at the other's tank, which stands still a moment.
    for (GameObject* t : {tank, second}) {
        t->GetComponent<Player>()->bullet = twoPlayerShellTemplate();
        auto* box = t->GetComponent<BoxCollider2D>();
        box->setMask(box->mask | Layer::PlayerShell);
    }
}

void buildSounds() {
    GameObject* sounds = CreateObject("Sounds");
    auto* sm = sounds->AddComponent<SoundManager>();
    sounds->AddComponent<AudioSource>();
    sm->useStandardClips();
    // The result tunes belong to the results screen; a battle opens with its own fanfare.
    sm->gameover1 = sm->gameover2 = sm->win1 = sm->win2 = nullptr;
    addMenuSounds(false, true);  // the pause menu's and its settings' buttons click
}

GameObject* buildCanvasWithControls() {
    GameObject* canvas = CreateObject("Canvas");
    auto* rect = canvas->AddComponent<UIRect>();
    rect->setFillScreen(true);
    rect->referenceHeight = 720;
    addKeyHint(*canvas);  // beneath the controls, so that the pause menu's shade covers it
    Controller* controls = buildBattleControls(*canvas);
    if (PlayMode::twoPlayers()) addSecondPlayerControls(*controls);
    return canvas;
}

// The stage controller with the stage's wave, lives and item, and its templates; then its HUD.
void buildStageController(const StageData& stage, GameObject& canvas) {
    const float tile = StageData::kTileSize;
    const Vec2 half = halfSize(stage);
    GameObject* gmObj = CreateObject("GameManager");
    auto* gm = gmObj->AddComponent<GameManager>();
    gm->numOfBot_1 = stage.numOfBot[0];
    gm->numOfBot_2 = stage.numOfBot[1];
    gm->numOfBot_3 = stage.numOfBot[2];
    gm->numOfBot_4 = stage.numOfBot[3];
    gm->randomBot = stage.randomBot;
    gm->rand_type = stage.randType;
    gm->maximumOfBotInMap = stage.maximumOfBotInMap;
    gm->playerLive = stage.playerLive;
    gm->rateOfItimeInPercent = stage.rateOfItimeInPercent;
    gm->bot_1 = enemyTemplate(1);
    gm->bot_2 = enemyTemplate(2);
    gm->bot_3 = enemyTemplate(3);
    gm->bot_4 = enemyTemplate(4);
    // The item may land anywhere on the playable map but its outer ring of tiles.
    gm->itiem = itemTemplate(stage.itemRangeX > 0 ? stage.itemRangeX : std::max(half.x - tile, tile),
                             stage.itemRangeY > 0 ? stage.itemRangeY : std::max(half.y - tile, tile));
    gm->point = pointPopupTemplate();
    gm->gameOverLable = gameOverLabelTemplate();
    gm->gamePauseLable = pauseLabelTemplate();
    gm->itemName = itemNamePopupTemplate();
    buildHud(canvas, *gm);
    if (PlayMode::twoPlayers()) {
        gm->twoPlayers = true;
        gm->player2Live = stage.playerLive;
        buildTwoPlayerHud(canvas, *gm);
    }
}

// Two players on a map larger than the view: the camera keeps both tanks in view.
void addPairCamera(GameObject& camera, const StageData& stage) {
    auto* pair = camera.AddComponent<CameraPair>();
    pair->mapHalf = halfSize(stage);
    pair->normalHalfHeight = battleViewHalfHeight();
}

void buildAutoplay(const StageData& stage, int playerNumber = 1) {
    auto* bot = CreateObject(playerNumber == 2 ? "Autoplay 2" : "Autoplay")->AddComponent<Autoplay>();
    bot->playerNumber = playerNumber;
    bot->width = stage.width;
    bot->height = stage.height;
    bot->tile = StageData::kTileSize;
}

void buildGrid(const StageData& stage) {
    const float tile = StageData::kTileSize;
    GameObject* gridObj = CreateObject("Grid");
    auto* grid = gridObj->AddComponent<Grid>();
    grid->width = grid->height = 2 * tile;
    grid->mapWidth = std::max(halfSize(stage).x, halfSize(stage).y) * 2;
    grid->mapHeight = grid->mapWidth;
    grid->color = {1, 1, 1, 0.25f};
}
}  // namespace

// The objects in the order they are made: the order the engine runs their scripts in.
void buildBattleFromStage(const StageData& given) {
    const StageData stage = fittedToView(given);
    GameObject* camera = buildCamera(stage);
    buildGround(stage);
    buildMap(stage);
    buildEdge(stage);
    buildBaseAndPlayer(stage);
    buildSounds();
    GameObject* canvas = buildCanvasWithControls();
    buildStageController(stage, *canvas);
    if (stage.followCamera && PlayMode::twoPlayers()) addPairCamera(*camera, stage);
    else if (stage.followCamera) addFollowCamera(*camera, stage.minX, stage.minY, stage.maxX, stage.maxY);
    if (gameConfig().autoplay) buildAutoplay(stage);
    if (PlayMode::cpuPartner()) buildAutoplay(stage, 2);
    if (Overlay::enabled) buildGrid(stage);
}

void buildBattleScene(const std::string& sceneName) {
    std::string num = sceneName.substr(4);
    char* end = nullptr;
    long n = std::strtol(num.c_str(), &end, 10);
    if (num.empty() || *end != '\0' || n < 1) {
        buildMessageScene("No such stage: \"" + sceneName + "\"", "LevelPick");
        return;
    }
    if (n > 85) {
        buildCampaignCompleteScene();
        return;
    }
    std::string error;
    auto stage = loadStageFile(stageFilePath(gameConfig().stagesDir, static_cast<int>(n)), error);
    if (!stage) {
        Debug::Log(error);
        buildMessageScene(error, "LevelPick");
        return;
    }
    buildBattleFromStage(*stage);
}
