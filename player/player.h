// The player's tank: grid-step movement and fire, and its life cycle (respawn, shield, death,
// tank levels, blinking).
#pragma once
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

class Animator;
class StageControl;
class SoundManager;

class Player : public Script {
public:
    Player();

    std::string direction;
    float distanceStep = 0;
    int numOfSteps = 0;
    GameObject* firePoint = nullptr;
    TemplateRef bullet;
    bool isFire = false;
    float fireTimeDelay = 0;
    Vec2 reSpawnPoint{};
    TemplateRef reSpawnEffect;
    bool isShieldOn = false;
    float timeLiveShield = 3;
    TemplateRef shield;
    int tankLevel = 1;
    TemplateRef DeadEffect;
    SoundManager* soundManager = nullptr;
    bool isCollision = false;
    int number = 1;  // the player, 1 or 2, whose lives it spends and whose controls drive it

    void Start() override;
    void Update() override;

    void moveUp(float time);
    void moveDown(float time);
    void moveLeft(float time);
    void moveRight(float time);
    void fire();

    void GetShooted();
    void Die();
    void Respawn();
    void ShieldOn();
    void UpgadeTankLevel();
    void Flip();
    void RespawnPlayer(float time);
    // The other player's shell: the tank stands still, blinking, for kStunTime.
    void FriendlyHit();
    bool stunned() const { return stunLeft_ > 0; }
    static constexpr float kStunTime = 1.0f;

    // Read by tests and tools.
    bool finishMoveNow() const { return finishMove; }
    int stepsInForce() const { return numOfSteps_; }
    float fireDelayInForce() const { return fireTimeDelay_; }
    float shieldTimeLeft() const { return timeShieldCounter; }
    // Alive: spawned and not dead, so its per-frame step runs and hits count.
    bool alive() const { return enabled(); }

    // The drop in fire delay of each upgrade to levels 2, 3 and 4, and the increments one upgrade
    // to level 2 takes off a step.
    static constexpr float kFireDelayDropPerLevel = 0.15f;
    static constexpr int kStepsDropAtLevel2 = 2;
    // A move whose control has been held this long or less only turns the tank.
    static constexpr float kTurnOnlyTime = 0.07f;
    // A tank nearer than this to a line of the step grid stands on it: one pressed on a wall
    // stands 0.01 off a line, by the spare of its collider.
    static constexpr float kOnGrid = 0.02f;

private:
    void reset();
    void move(const char* name, Vec3 euler, Vec2 unit, const char* logLine, float time);
    void setBodyOn(bool on);  // per-frame step, drawing and collider together
    void setDrawn(bool on);
    float incrementFor(int steps) const;
    float lengthOfStep(Vec2 unit);


    bool finishMove = true;
    int numOfSteps_ = 0;
    float velocityValue = 0;
    int stepCounter = 0;
    Vec2 velocityTank{};
    // Increments the step in progress was started with, and the axes (x, y) along which an
    // upgrade ended a step early, off the step grid, until the next step along them.
    int incrementsPlanned = 0;
    bool offGrid[2] = {false, false};
    Animator* anim = nullptr;
    float fireTimeDelay_ = 0;
    float fireTimeDelayCounter = 0;
    float timeShieldCounter = 0;
    bool isRender = false;
    float timeFlip = 0.2f;
    float timeFlipCounter = 0;
    StageControl* gameManager = nullptr;
    float stunLeft_ = 0;
    float stunBlink_ = 0;
};

// The visible shield effect, a child of the tank.
class Shield : public Script {
public:
    void Update() override;
    void createShield(float timeShieldLive);
    float duration() const { return timeLive; }
    bool counting() const { return isTurnOn; }

private:
    float timeLive = 3;
    float timeLiveCounter = 3;
    bool isTurnOn = false;
};
