#include "enemy/bot_bullet.h"

#include "platform/physics.h"

void BotBullet::Start() { DestroyAfterTime(2.5f); }

void BotBullet::OnTriggerEnter2D(GameObject* /*other*/) {
    // Two colliders met in the same step (the two bricks either side of the lane) would leave two
    // blasts, and a player's tank in one of them would be hit twice by one shell.
    if (stopped_) return;
    stopped_ = true;
    if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) rb->setVelocity({0, 0});
    Vec3 at = transform().position();
    Mat3 rot = transform().rotation();
    Instantiate(bulletExplore, at, rot);
    Instantiate(explore_bullet_effect, at, rot);
    Destroy(gameObject());
}

void BotBullet::DestroyAfterTime(float time) {
    StartRoutine(time, [this] { Destroy(gameObject()); });
}

// A blast has no time limit until its first contact. Shells fly through one another (see the
// templates), so a shell only ever bursts against something its blast then touches.
void BulletExploreBot::Start() {}

void BulletExploreBot::OnTriggerEnter2D(GameObject* other) {
    if (other->tag == "Brick") Destroy(other);
    if (other->tag == "Player") other->SendMessage("GetShooted");
    if (other->tag == "MainHouse") other->SendMessage("Explore");
    DestroyAfterTime(0.15f);
}

void BulletExploreBot::DestroyAfterTime(float time) {
    StartRoutine(time, [this] { Destroy(gameObject()); });
}
