// The player's shell and the blast it leaves where it ends.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class Player;
class SoundManager;

// Flies along the tank's heading under physics; its first contact, with anything, ends it.
class Bullet : public Script {
public:
    float speed = 0;
    TemplateRef explore_bullet_effect;
    TemplateRef bulletExplore;

    void Start() override;
    void OnTriggerEnter2D(GameObject* other) override;
    void DestroyAfterTime(float time);

    Vec2 flightVelocity() const { return velocity; }
    // The tank that fired it, told before its start; a shell made otherwise takes the scene's
    // player tank when it starts.
    void firedBy(Player* tank) { player = tank; }
    // How long a shell that meets nothing flies.
    static constexpr float kLifeTime = 2.5f;

private:
    Player* player = nullptr;
    Vec2 velocity{};
    bool ended_ = false;
};

// Acts on every object that touches it, by tag, and goes 0.1 s after its first contact.
class BulletExplore : public Script {
public:
    void Start() override;
    void OnTriggerEnter2D(GameObject* other) override;
    void DestroyAfterTime(float time);
    // The tank whose shell left it, told before its start, as for the shell.
    void firedBy(Player* tank) { player = tank; }

    // Player blasts break rock from this tank level on.
    static constexpr int kRockBreakingLevel = 4;

private:
    Player* player = nullptr;
    SoundManager* soundManager = nullptr;
};
