// The stage controller: sets a stage up, keeps its counters, carries out the items' effects,
// pauses and resumes game time, decides the end and writes it to the saved progress store.
#pragma once
#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "flow/stage_control.h"
#include "platform/math.h"
#include "platform/scene.h"

class Player;
class MapGame;
class SoundManager;
class MainHouse;
class LiveManager;
class Text;

class GameManager : public StageControl {
public:
    GameManager();

    // Configured per battle scene.
    int numOfBot_1 = 0, numOfBot_2 = 0, numOfBot_3 = 0, numOfBot_4 = 0;
    std::vector<int> randomBot;
    int rand_type = 0;
    int maximumOfBotInMap = 0;
    TemplateRef bot_1, bot_2, bot_3, bot_4;
    TemplateRef itiem;
    TemplateRef point;
    Text* Numbot = nullptr;
    TemplateRef gameOverLable;
    TemplateRef gamePauseLable;
    TemplateRef itemName;  // the popup that names a power-up just taken
    // Where the end of the battle goes: the results screen, or back to the stage editor after a
    // test play.
    std::string endScene = Scenes::GameOver;
    // Two players on one screen: a second tank with lives of its own; the results go to the mode's
    // own keys.
    bool twoPlayers = false;
    LiveManager* liveManager2 = nullptr;
    // playerLive, rateOfItimeInPercent and the counters the tanks change are StageControl's.

    // Run-time state.
    Player* player = nullptr;
    Player* player2 = nullptr;  // two players only
    int duoPoints[2] = {0, 0};  // each player's points and kills
    int duoKills[2] = {0, 0};
    MapGame* map = nullptr;
    SoundManager* soundManager = nullptr;
    MainHouse* mainHouse = nullptr;
    LiveManager* liveManager = nullptr;
    GameObject* player_RespawnPoint = nullptr;
    GameObject* StartPoint_1 = nullptr;
    GameObject* StartPoint_2 = nullptr;
    GameObject* StartPoint_3 = nullptr;
    GameObject* StartPoint_4 = nullptr;
    GameObject* StartPoint_5 = nullptr;
    Vec2 startPoint{};
    GameObject* itiem_ = nullptr;
    ObjectRef statusLable;
    int totalBotsInMap = 0;
    int totalBots = 0;
    int numberBotAll = 0;
    int playerPoint = 0;
    bool isGameOver = false;

    void Start() override;

    void AddPoint(int pointPlus, Vec2 pos) override;
    void botKilled() override;
    void checkGameOver() override;
    void MissionSuccess();
    void MissionFail() override;
    void PauseGame() override;
    void UnPauseGame() override;
    void ShowPlayerLive() override;
    void AddPlayerLive();
    void UpgatePlayer() override;
    void TurnPlayerShieldOn() override;
    void BuildMainHouse() override;
    void DestroyAllBot() override;
    void ClockAllBot() override;
    void GenGameItiem() override;
    void randomStartPoint();
    // Names a power-up just taken for a moment over the place, above the points it gave.
    void ShowItemName(const std::string& name, Vec2 pos);
    bool isGameOverStatus() const override { return isGameOver; }

    // Timed routines.
    void GenTankBot(float min, float max);
    void ChangeToGameOverScreen(float time);

    // The template of an enemy type 1 … 4, or none.
    const TemplateRef& botTemplate(int type) const;
    // The count still to send of an enemy type 1 … 4; none for any other number.
    int* numOfBot(int type);
    // The tanks of every type still to send: numOfBot_1 + … + numOfBot_4.
    int botsToSend() const;

    // The tank of player 1 or 2 (player 1's where there is no second).
    Player* playerNumbered(int number) const { return number == 2 && player2 ? player2 : player; }

private:
    void GameOver();
    void writeResults();
    // A popup of the screen layer over a place of the map, hung on the controls layer.
    GameObject* popupOver(const TemplateRef& popup, Vec2 pos, const std::string& text);
};
