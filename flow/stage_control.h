// What the tanks, the base, the items and the controls call on the stage controller of a battle
// scene, and the counters they change directly. The stage controller implements it; its callers
// find it by this type and know nothing more of it.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class StageControl : public Script {
public:
    // Configured per battle scene.
    int playerLive = 3;             // the player's lives left; the player's death and the life item change it
    int rateOfItimeInPercent = 25;  // an enemy tank is special when a random [0, 100) is at most this
    // Two players: the second player's lives, and the player (1, 2) whose shell or pickup is being
    // counted now, whom the points, the kill and a player's item go to. One player: always 1.
    int player2Live = 0;
    int scorer = 1;
    int& livesOf(int player) { return player == 2 ? player2Live : playerLive; }

    // Enemy tanks now in the map, kept twice; each death lowers both.
    int numOfBotInMap = 0;
    int number = 0;
    // Enemy tanks of each type destroyed in this stage; each death adds one to its type's.
    int numOfBot_1_killed = 0, numOfBot_2_killed = 0, numOfBot_3_killed = 0, numOfBot_4_killed = 0;

    // The kill count of an enemy type 1 … 4; none for any other number.
    int* killed(int type);

    virtual void AddPoint(int pointPlus, Vec2 pos) = 0;
    virtual void botKilled() = 0;
    virtual void checkGameOver() = 0;
    virtual void MissionFail() = 0;
    virtual void PauseGame() = 0;
    virtual void UnPauseGame() = 0;
    virtual void ShowPlayerLive() = 0;
    virtual bool isGameOverStatus() const = 0;

    // The item effects.
    virtual void UpgatePlayer() = 0;
    virtual void TurnPlayerShieldOn() = 0;
    virtual void BuildMainHouse() = 0;
    virtual void DestroyAllBot() = 0;
    virtual void ClockAllBot() = 0;
    virtual void GenGameItiem() = 0;
};
