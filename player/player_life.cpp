// The player's tank between its moves and shots: hits, death, respawn, the shield, tank levels
// and the blinking after an upgrade.
#include "platform/animation.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "player/player.h"
#include "flow/stage_control.h"
#include "sound/sound_manager.h"

void Player::GetShooted() {
    if (isShieldOn) return;
    // A dead tank is out of play: a second blast in the step that killed it costs no second life.
    if (!alive()) return;
    Die();
    transform().setPosition({reSpawnPoint.x, reSpawnPoint.y, 0});
}

void Player::Die() {
    setBodyOn(false);
    if (DeadEffect) Instantiate(DeadEffect, transform().position(), transform().rotation());
    if (soundManager) soundManager->PlayDeadSound();
    stunLeft_ = 0;
    if (gameManager) {
        gameManager->livesOf(number) -= 1;
        gameManager->ShowPlayerLive();
        gameManager->checkGameOver();
    }
    // Without a stage controller nothing counts lives, and the tank always comes back.
    if (!gameManager || gameManager->livesOf(number) >= 1) {
        reset();
        Respawn();
    }
}

void Player::Respawn() {
    // A child of the tank, so that it goes along when a hit moves the tank to the spawn point.
    if (reSpawnEffect) Instantiate(reSpawnEffect, transform().position(), transform().rotation(), gameObject());
    RespawnPlayer(1);
}

void Player::RespawnPlayer(float time) {
    StartRoutine(time, [this] {
        setBodyOn(true);
        transform().setPosition({reSpawnPoint.x, reSpawnPoint.y, 0});
        ShieldOn();
    });
}

void Player::FriendlyHit() {
    if (!alive()) return;
    if (stunLeft_ <= 0) stunBlink_ = 0;
    stunLeft_ = kStunTime;
}

void Player::ShieldOn() {
    if (shield) {
        GameObject* s = Instantiate(shield, transform().position(), transform().rotation());
        if (auto* sh = s->GetComponent<Shield>()) sh->createShield(timeLiveShield);
        s->transform().SetParent(&transform(), true);
    }
    isShieldOn = true;
    timeShieldCounter = timeLiveShield;
}

void Player::UpgadeTankLevel() {
    tankLevel += 1;
    if (anim) anim->SetInteger("tankLevel", tankLevel);
    if (tankLevel <= 4) {
        fireTimeDelay_ -= kFireDelayDropPerLevel;
        if (tankLevel <= 2) {
            numOfSteps_ -= kStepsDropAtLevel2;
            velocityValue = incrementFor(numOfSteps_);
        }
    }
    InvokeRepeating("Flip", 0.1f, 0.2f);
}

// One blink. The counter sums frame times, not the period between calls. A blink never shows a
// tank that is dead or not yet spawned.
void Player::Flip() {
    isRender = !isRender;
    setDrawn(isRender && alive());
    timeFlipCounter += Time::deltaTime();
    if (timeFlipCounter >= timeFlip) {
        timeFlipCounter = 0;
        isRender = false;
        setDrawn(alive());
        CancelInvoke();
    }
}
