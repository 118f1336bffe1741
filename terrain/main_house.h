// The base and the wall around it.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class Animator;
class StageControl;
class SoundManager;
class MapGame;
class MainHouseWall;

class MainHouse : public Script {
public:
    TemplateRef explore_effect;
    TemplateRef wall;
    float timeLiveRockWall = 15;

    MainHouse();
    void Start() override;
    void Update() override;

    void createBrickWall();
    void createRockWall();
    void Explore();

    MainHouseWall* currentWall() const { return wallObject_ ? wall_ : nullptr; }
    bool exploded() const { return isExplore; }
    bool rockStanding() const { return isRockBuilded; }

private:
    StageControl* gameManager = nullptr;
    SoundManager* soundManager = nullptr;
    Animator* anim = nullptr;
    MainHouseWall* wall_ = nullptr;
    ObjectRef wallObject_;  // the object of wall_, to know that it still stands
    float timeLiveCounter = 0;
    bool isRockBuilded = false;
    bool isExplore = false;
};

class MainHouseWall : public Script {
public:
    TemplateRef brick, brickHouse, rock, rockHouse;

    void Awake() override;
    void Start() override;
    void makeBrickWall(Vec2 centrePoint);
    void makeRockwall(Vec2 centrePoint);
    void DestroyWall();
    // Lays the brick wall once: at the wall's start, or earlier when the base asks for it.
    void buildBricks();

private:
    // The map's tile width (the map is looked up again if it was not there at creation).
    float tileWidth();
    MapGame* map = nullptr;
    bool bricksBuilt_ = false;
};
