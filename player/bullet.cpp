#include "player/bullet.h"

#include "vocabulary/heading.h"
#include "flow/stage_control.h"

#include "platform/physics.h"
#include "player/player.h"
#include "sound/sound_manager.h"

void Bullet::Start() {
    if (!player) player = FindObjectOfType<Player>();
    // The heading is read now, not when the shell was made: a tank that turned in between sends
    // the shell along its new heading.
    if (player) {
        const std::string& d = player->direction;
        if (Heading::isHeading(d)) velocity = Heading::unit(d) * speed;
    }
    if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) rb->setVelocity(velocity);
    DestroyAfterTime(kLifeTime);
}

void Bullet::OnTriggerEnter2D(GameObject* other) {
    // Two players' shells meet tanks of players; never the one that fired them.
    if (player && other == player->gameObject()) return;
    // A shell ends once: contacts reported with its first one (two bricks met side by side) or
    // before it is gone make no second blast.
    if (ended_) return;
    ended_ = true;
    if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) rb->setVelocity({0, 0});
    Vec3 at = transform().position();
    Mat3 rot = transform().rotation();
    if (bulletExplore)
        if (auto* blast = Instantiate(bulletExplore, at, rot)->GetComponent<BulletExplore>()) blast->firedBy(player);
    if (explore_bullet_effect) Instantiate(explore_bullet_effect, at, rot);
    Destroy(gameObject());
}

void Bullet::DestroyAfterTime(float time) {
    StartRoutine(time, [this] { Destroy(gameObject()); });
}

void BulletExplore::Start() {
    if (!player) player = FindObjectOfType<Player>();
    // The tank's own sound cues are the scene's.
    soundManager = player && player->soundManager ? player->soundManager : FindObjectOfType<SoundManager>();
}

void BulletExplore::OnTriggerEnter2D(GameObject* other) {
    const std::string& tag = other->tag;
    // A piece another blast has already taken is not broken (nor heard) twice.
    bool standing = !other->isPendingDestroy();
    if (tag == "Brick" && standing) {
        Destroy(other);
        if (soundManager) soundManager->PlayObjectShootedSound();
    }
    if (tag == "Rock" && standing && player && player->tankLevel >= kRockBreakingLevel) {
        Destroy(other);
        if (soundManager) soundManager->PlayObjectShootedSound();
    }
    if (tag == "Bot") {
        if (player)
            if (auto* gm = FindObjectOfType<StageControl>()) gm->scorer = player->number;
        other->SendMessage("GetShooted");
    }
    if (tag == "Player" && player && other != player->gameObject()) other->SendMessage("FriendlyHit");
    if (tag == "MainHouse") other->SendMessage("Explore");
    DestroyAfterTime(0.1f);
}

void BulletExplore::DestroyAfterTime(float time) {
    StartRoutine(time, [this] { Destroy(gameObject()); });
}
