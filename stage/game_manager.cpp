/*
 * Runs one battle from set-up to stored result. Start gathers the scene's objects, respawns the
 * players and sets off GenTankBot, which sends in enemy tanks one at a time and restarts itself.
 * AddPoint and botKilled keep the tallies, and checkGameOver turns them into MissionSuccess or
 * MissionFail, which both finish in GameOver. Results pass to the next scene through PlayerPrefs,
 * so they are written before that scene loads. Points, kills and several item effects go to the
 * player named by scorer, which must be set before those calls.
 */
#include "stage/game_manager.h"

#include "enemy/bot.h"
#include "flow/progress_keys.h"
#include "flow/unlock_note.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/controller.h"
#include "player/player.h"
#include "stage/hud.h"
#include "stage/itiem.h"
#include "vocabulary/map_game.h"
#include "sound/sound_manager.h"
#include "terrain/main_house.h"

namespace {
Vec2 xyOf(GameObject* o) {
    // A missing object gives a default Vec2, so callers may pass a spawn point that the map lacks.
    if (!o) return {};
    Vec3 p = o->transform().position();
    return {p.x, p.y};
}
}  // namespace

GameManager::GameManager() = default;

const TemplateRef& GameManager::botTemplate(int type) const {
    // The function returns a reference, so the empty template has to outlive the call.
    static const TemplateRef none;
    switch (type) {
        case 1: return bot_1;
        case 2: return bot_2;
        case 3: return bot_3;
        case 4: return bot_4;
        default: return none;
    }
}

// Hands out the counter itself, so the wave routine can lower it in place; for a type outside 1 to
// 4 the null result makes that routine send nothing.
int* GameManager::numOfBot(int type) {
    switch (type) {
        case 1: return &numOfBot_1;
        case 2: return &numOfBot_2;
        case 3: return &numOfBot_3;
        case 4: return &numOfBot_4;
        default: return nullptr;
    }
}

int GameManager::botsToSend() const { return numOfBot_1 + numOfBot_2 + numOfBot_3 + numOfBot_4; }

void GameManager::Start() {
    UnlockNote::clear();
    liveManager = FindObjectOfType<LiveManager>();
    if (twoPlayers)
        for (LiveManager* l : FindObjectsOfType<LiveManager>())
            if (l != liveManager) liveManager2 = l;
    map = FindObjectOfType<MapGame>();
    // The spawn points are copied before any respawn or wave below, since both read them.
    if (map) {
        player_RespawnPoint = map->playerSpawnPoint;
        StartPoint_1 = map->botSpwanPoint_1;
        StartPoint_2 = map->botSpwanPoint_2;
        StartPoint_3 = map->botSpwanPoint_3;
        StartPoint_4 = map->botSpwanPoint_4;
        StartPoint_5 = map->botSpwanPoint_5;
    }
    // The full count, which stays as it is for the rest of the battle, while the numOfBot counters
    // fall as tanks enter.
    totalBotsInMap = botsToSend();
    if (Numbot) Numbot->text = std::to_string(totalBotsInMap);
    player = FindObjectOfType<Player>();
    mainHouse = FindObjectOfType<MainHouse>();
    soundManager = FindObjectOfType<SoundManager>();
    if (soundManager) soundManager->PlayGameBeginSound();
    if (player) {
        player->reSpawnPoint = xyOf(player_RespawnPoint);
        player->Respawn();
    }
    if (twoPlayers) {
        for (Player* p : FindObjectsOfType<Player>())
            if (p->number == 2) player2 = p;
        if (player2) {
            player2->reSpawnPoint = xyOf(map ? map->secondPlayerSpawnPoint : nullptr);
            player2->Respawn();
        }
    }
    // Later stages send tanks faster: stage 25 waits between 0.3 and 2 seconds before each
    // attempt, stage 5 between 0.5 and 2.5.
    if (PlayerPrefs::GetInt(Keys::LevelPicked) < 20) GenTankBot(0.5f, 2.5f);
    else if (PlayerPrefs::GetInt(Keys::LevelPicked) < 40) GenTankBot(0.3f, 2.0f);
    else if (PlayerPrefs::GetInt(Keys::LevelPicked) <= 85) GenTankBot(0.2f, 1.7f);
    // One item object is made here, far off the map, and GenGameItiem reuses it instead of making
    // new ones.
    itiem_ = Instantiate(itiem, {-1000, -1000, 0}, transform().rotation());
    // Falls with each kill, not with each entry. Of 20 tanks with 3 entered and 1 killed,
    // totalBots is 19 and botsToSend() is 17.
    totalBots = botsToSend();
    // Storing the tallies at the start as well replaces the figures of the battle before.
    writeResults();
}

// The battle's tallies where the results screen reads them: the one-player keys, or the two-player
// mode's own.
void GameManager::writeResults() {
    if (!twoPlayers) {
        for (int t = 1; t <= 4; ++t) PlayerPrefs::SetInt(Keys::numOfBot(t), *killed(t));
        PlayerPrefs::SetInt(Keys::Score, playerPoint);
        return;
    }
    for (int t = 1; t <= 4; ++t) PlayerPrefs::SetInt(Keys::duoNumOfBot(t), *killed(t));
    PlayerPrefs::SetInt(Keys::DuoScore, playerPoint);
    for (int n = 1; n <= 2; ++n) {
        PlayerPrefs::SetInt(Keys::duoScore(n), duoPoints[n - 1]);
        PlayerPrefs::SetInt(Keys::duoKills(n), duoKills[n - 1]);
    }
}

void GameManager::AddPoint(int pointPlus, Vec2 pos) {
    playerPoint += pointPlus;
    // Slot 0 is player 1 and slot 1 is player 2; any scorer other than 2 counts as player 1.
    if (twoPlayers) duoPoints[scorer == 2 ? 1 : 0] += pointPlus;
    popupOver(point, pos, std::to_string(pointPlus));
}

GameObject* GameManager::popupOver(const TemplateRef& popupTemplate, Vec2 pos, const std::string& text) {
    GameObject* popup = Instantiate(popupTemplate, {pos.x, pos.y, 0}, transform().rotation());
    if (Controller::instance && Controller::instance->gameObject())
        popup->transform().SetParent(&Controller::instance->gameObject()->transform(), true);
    // The popup lives in the screen layer, so the map place is turned into screen pixels. Without
    // a main camera it is left unconverted.
    if (Camera* cam = Camera::main()) {
        Vec2 s = cam->WorldToScreenPoint({pos.x, pos.y, 0});
        popup->transform().setPosition({s.x, s.y, 0});
    }
    if (auto* t = popup->GetComponentInChildren<Text>()) t->text = text;
    return popup;
}

void GameManager::ShowItemName(const std::string& name, Vec2 pos) {
    if (!itemName) return;
    GameObject* popup = popupOver(itemName, pos, name);
    // The points popup of the pickup stands on the place itself; the name one plate higher, in
    // pixels of the 720-pixel-high layout.
    constexpr float kAbove = 62;
    // On a screen 1080 pixels high k is 1.5, which lifts the name by 93 pixels.
    float k = static_cast<float>(Screen::height()) / 720.0f;
    popup->transform().setPosition(popup->transform().position() + Vec3{0, kAbove * k, 0});
}

void GameManager::botKilled() {
    // Only counts the kill; the end of the stage is decided in checkGameOver, which is not called
    // from here.
    totalBots -= 1;
    if (twoPlayers) duoKills[scorer == 2 ? 1 : 0] += 1;
    if (Numbot) Numbot->text = std::to_string(totalBots);
}

void GameManager::checkGameOver() {
    // Tanks still waiting to enter are part of totalBots, so an empty map alone does not win the
    // stage.
    if (totalBots <= 0) MissionSuccess();
    // Two players: the stage is lost once both are out.
    if (playerLive <= 0 && (!twoPlayers || player2Live <= 0)) MissionFail();
}

void GameManager::MissionSuccess() {
    PlayerPrefs::SetString(Keys::IsGameSuccess, "TRUE");
    int unlock = PlayerPrefs::GetInt(Keys::LevelUnlock);
    // Only a win at or beyond the highest open stage opens another. With LevelUnlock at 5, winning
    // stage 5 makes it 6, and winning stage 3 changes nothing.
    if (PlayerPrefs::GetInt(Keys::LevelPicked) >= unlock) {
        PlayerPrefs::SetInt(Keys::LevelUnlock, unlock + 1);
        UnlockNote::opened(unlock + 1);
    }
    // A stage won by two is recorded apart from the one-player record: both players' points.
    if (twoPlayers) PlayerPrefs::SetInt(Keys::duoLevel(PlayerPrefs::GetInt(Keys::LevelPicked)), playerPoint);
    GameOver();
}

void GameManager::MissionFail() {
    PlayerPrefs::SetString(Keys::IsGameSuccess, "FALSE");
    Vec3 at = mainHouse ? mainHouse->transform().position() : Vec3{};
    Instantiate(gameOverLable, at, transform().rotation());
    GameOver();
}

void GameManager::GameOver() {
    Debug::Log("GAME OVER!");
    isGameOver = true;
    writeResults();
    // The tank level belongs to the one-player progress, so a battle for two leaves it untouched.
    if (!twoPlayers) PlayerPrefs::SetInt(Keys::PlayerLevel, player ? player->tankLevel : 1);
    ChangeToGameOverScreen(2);
}

void GameManager::ChangeToGameOverScreen(float time) {
    // endScene is read when the wait runs out, not when it begins.
    StartRoutine(time, [this] { SceneManager::LoadScene(endScene); });
}

void GameManager::PauseGame() {
    Time::setTimeScale(0);
    Vec3 at = map ? map->transform().position() : Vec3{};
    statusLable = Instantiate(gamePauseLable, at, transform().rotation());
}

void GameManager::UnPauseGame() {
    Time::setTimeScale(1);
    if (GameObject* label = statusLable.get()) Destroy(label);
}

void GameManager::ShowPlayerLive() {
    if (!liveManager) return;
    liveManager->SetLiveNum(playerLive);
    liveManager->Flip();
    if (liveManager2) {
        liveManager2->SetLiveNum(player2Live);
        liveManager2->Flip();
    }
}

void GameManager::AddPlayerLive() {
    // Only the scorer gains a life, but ShowPlayerLive refreshes and blinks the labels of both
    // players.
    livesOf(scorer) += 1;
    ShowPlayerLive();
}

// playerNumbered falls back to player 1's tank when there is no second, and the test covers a
// scene without either.
void GameManager::UpgatePlayer() { if (Player* p = playerNumbered(scorer)) p->UpgadeTankLevel(); }
void GameManager::TurnPlayerShieldOn() { if (Player* p = playerNumbered(scorer)) p->ShieldOn(); }
void GameManager::BuildMainHouse() { if (mainHouse) mainHouse->createRockWall(); }

void GameManager::DestroyAllBot() {
    for (Bot* b : FindObjectsOfType<Bot>()) b->Die();
}

void GameManager::ClockAllBot() {
    for (Bot* b : FindObjectsOfType<Bot>()) b->clocked();
}

void GameManager::GenGameItiem() {
    Debug::Log("Gen new Itiem!");
    if (itiem_)
        if (auto* item = itiem_->GetComponent<Itiem>()) item->GenRandomPosAndType();
    if (soundManager) soundManager->PlayItiemShowSound();
}

void GameManager::randomStartPoint() {
    // The upper bound is exclusive: k runs from 1 to 5, and k - 1 stays inside the array.
    int k = Random::Range(1, 6);
    GameObject* points[] = {StartPoint_1, StartPoint_2, StartPoint_3, StartPoint_4, StartPoint_5};
    startPoint = xyOf(points[k - 1]);
}

// The wave routine: one spawn attempt after a random wait, then it starts itself again.
void GameManager::GenTankBot(float min, float max) {
    float wait = Random::Range(min, max);
    StartRoutine(wait, [this, min, max] {
        randomStartPoint();
        int n = PlayerPrefs::GetInt(Keys::LevelPicked);
        if (n < 20) numberBotAll = 10;
        else if (n < 40) numberBotAll = 15;
        else if (n <= 85) numberBotAll = 20;
        // Two separate limits: tanks on the map at once, and tanks sent during the whole stage. At
        // stage 25 no more enter once number reaches 15.
        bool full = numOfBotInMap >= maximumOfBotInMap || number >= numberBotAll;
        if (!full) {
            int k;
            if (!randomBot.empty()) {
                k = randomBot[static_cast<std::size_t>(Random::Range(0, static_cast<int>(randomBot.size())))];
                // Remembers the last pick. When the list loses its final entry, later attempts
                // fall back to this type, whose count is then zero, so nothing more is sent.
                rand_type = k;
            } else {
                k = rand_type;
            }
            int* toSend = numOfBot(k);
            if (toSend && *toSend > 0) {
                *toSend -= 1;
                numOfBotInMap += 1;
                GameObject* tank = Instantiate(botTemplate(k), {startPoint.x, startPoint.y, 0}, transform().rotation());
                if (auto* bot = tank->GetComponent<Bot>()) bot->Respawn();
                number += 1;
                if (*toSend == 0) {
                    // Takes the type that ran out from the list (types stand distinct and ascending).
                    int len = static_cast<int>(randomBot.size());
                    // Finds where k stands from the list's length and first entries, which works
                    // only while the types are distinct and ascending. With {1, 3, 4} and k = 3
                    // the length is 3 and the list starts with 1 but not 1, 2, so idx is 1 and {1,
                    // 4} remains.
                    int idx = -1;
                    if (k == 1) idx = 0;
                    else if (k == 2 && len >= 1) idx = randomBot[0] == 1 ? 1 : 0;
                    else if (k == 3) {
                        if (len == 4) idx = 2;
                        else if (len == 3) {
                            if (randomBot[0] == 1 && randomBot[1] == 2) idx = 2;
                            else if (randomBot[0] == 1) idx = 1;
                            else if (randomBot[0] == 2 && randomBot[1] == 3) idx = 1;
                        } else if (len == 2) idx = randomBot[0] == 3 ? 0 : 1;
                        else if (len == 1) idx = 0;
                    } else if (k == 4 && len >= 1 && len <= 4) idx = len - 1;
                    // The bounds test matters when rand_type was used with an empty list: k = 1
                    // gives idx 0 while len is 0, and nothing may be erased.
                    if (idx >= 0 && idx < len) randomBot.erase(randomBot.begin() + idx);
                }
            }
        }
        // Starts the next wait even when no tank was sent, since a full map can have room again
        // later.
        GenTankBot(min, max);
    });
}
