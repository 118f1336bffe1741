// The battle heads-up display: lives label, stage number label, points popups, the game-over
// label and the grid of enemy icons.
#pragma once
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

class Text;
class MapGame;

class LiveManager : public Script {
public:
    LiveManager();
    Text* text = nullptr;
    int liveNum = 3;
    float timeFlip = 0.2f;
    float timeFlipCounter = 0;
    bool isRender = false;

    void Start() override;
    void SetLiveNum(int num);
    void Flip();

private:
    void flip();
};

class MapManager : public Script {
public:
    Text* text = nullptr;
    int mapNum = 1;
    void Start() override;
    void SetMapNum(int num);
};

class DestroyPoint : public Script {
public:
    void Start() override;
};

class Point : public Script {
public:
    float timeLive = 1.0f;
    Text* textNum = nullptr;
    void Start() override;
    void setpoint(int point);
};

class GameOverLable : public Script {
public:
    float speed = 5.0f;
    Vec2 targetPosition{};
    void Start() override;
    void Update() override;

private:
    MapGame* map = nullptr;
};

class BotShowNew : public Script {
public:
    TemplateRef botIcon;
    float d_x = 25;
    float d_y = 20;
    int numOfColum = 4;
    std::vector<GameObject*> bots;
    float pos_x = 0, pos_y = 0;

    void showBotsIcon(int numOfBot);
    void InvisibaleAIcon(int index);
};
