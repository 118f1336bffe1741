// The power-up item of a stage: one object, placed at a random spot for a while when a special
// enemy tank is hit, parked far outside the map otherwise.
#pragma once
#include "platform/scene.h"

class Animator;
class GameManager;
class SoundManager;

class Itiem : public Script {
public:
    Itiem();
    float range_x = 1.8f;
    float range_y = 2.0f;
    int itimeCode = 1;
    float timeLive = 5.0f;
    float timeLiveCounter = 0;
    bool isAvaiable = false;
    bool isRender = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(GameObject* other) override;

    void GenRandomPosAndType();
    void DestroyAfterTime();
    void Flip();
    // What an item code does, as the player reads it when taking it; empty for an unknown code.
    static const char* effectName(int code);

private:
    void findReferences();
    Animator* anim = nullptr;
    GameManager* gameManager = nullptr;
    SoundManager* soundManager = nullptr;
};
