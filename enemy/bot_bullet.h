// The enemy shell and the blast it leaves where it stops.
#pragma once
#include "platform/scene.h"

// Flies as the firing tank set it going; at its first contact it stops and leaves a blast and a
// visible explosion, and goes. A shell that touches nothing goes 2.5 s after it starts.
class BotBullet : public Script {
public:
    TemplateRef explore_bullet_effect;
    TemplateRef bulletExplore;

    void Start() override;
    void OnTriggerEnter2D(GameObject* other) override;

private:
    void DestroyAfterTime(float time);
    bool stopped_ = false;  // contacts of the same step after the first find the shell gone
};

// Breaks bricks, hits the player's tank and destroys the base; does nothing to enemy tanks or
// rock. Lasts 0.15 s from its first contact, and no longer than 0.15 s from its start.
class BulletExploreBot : public Script {
public:
    void Start() override;
    void OnTriggerEnter2D(GameObject* other) override;

private:
    void DestroyAfterTime(float time);
};
