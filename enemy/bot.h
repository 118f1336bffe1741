// An enemy tank: spawn phase, grid steps along its heading, the stuck check and its heading
// decision, turning back on meeting another enemy tank, the freeze, target search and fire,
// damage, the special roll and death.
#pragma once
#include <string>

#include "vocabulary/tile_kinds.h"
#include "platform/math.h"
#include "platform/scene.h"

class Animator;
class SpriteRenderer;
class BoxCollider2D;
class StageControl;
class SoundManager;

class Bot : public Script {
public:
    Bot();

    int botType = 1;
    BoxCollider2D* collision = nullptr;
    BoxCollider2D* trigger = nullptr;
    TemplateRef reSpawnEffect;
    GameObject* firePoint = nullptr;
    TemplateRef bullet;
    TemplateRef DeadEffect;
    int live = 1;
    bool isFire = false;
    float fireTimeDelay = 1;
    bool isSpecialTank = false;
    int tankLevel = 1;
    float distanceStep = kTileSize;
    int numOfSteps = 8;
    int pointForKill = 100;
    // What the target ray meets (collision layers); set with the template.
    unsigned short sightMask = 0xFFFF;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(GameObject* other) override;

    void Respawn();
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void goBack();
    void clocked();
    void killTarget();
    void lockingForTarget();
    void fire();
    void Shoot();
    void GetShooted();
    void Die();

    // Read by other classes and by tests: the direction names, the decision empty until the first.
    const std::string& heading() const { return nameOf(direction); }
    const std::string& decision() const { return nameOf(movingDicition); }
    bool isClocked() const { return isClock; }
    bool dead() const { return isDead_; }
    bool foundPlayer() const { return isFoundPlayer; }
    bool stepInProgress() const { return !finishMove; }

private:
    // The four headings, kept as a number rather than a name: the routines that run each frame and
    // ten times a second compare and turn them.
    enum class Way : unsigned char { None, Up, Down, Left, Right };
    static const std::string& nameOf(Way w);
    static Vec2 unitOf(Way w);

    void RespawnPlayer(float time);
    void CheckMoving();
    void makeDicition();
    void isSpecial();
    void move(Way way);
    static Vec3 anglesOf(Way w);
    bool facesAlready(Way way);
    // The stage controller and the sound cues, looked up again when the start-up has not run yet
    // (a tank killed by the destroy-all item in the frame it was created).
    StageControl* manager();
    SoundManager* sounds();

    Animator* anim = nullptr;
    // Its own sprite, found at the start: a component lives as long as its object.
    SpriteRenderer* sprite = nullptr;
    bool finishMove = true;
    Way direction = Way::Down;
    Vec2 velocityTank{};
    float fireTimeDelayCounter = 0;
    float velocityValue = 0;
    int stepCounter = 0;
    Way movingDicition = Way::None;
    Vec2 oldPosition{}, newPosition{};
    StageControl* gameManager = nullptr;
    SoundManager* soundManager = nullptr;
    bool isFoundPlayer = false;
    bool isClock = false;
    float clockTime = 4;
    float clockTimeCounter = 0;
    float botsCollionDelay = 0;
    bool isDead_ = false;  // guards against a second death in the frame of the first
};
