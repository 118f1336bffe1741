/*
 * Counts a shield's life down by frame time, then destroys its object.
 */
#include "platform/time.h"
#include "player/player.h"

void Shield::createShield(float timeShieldLive) {
    isTurnOn = true;
    timeLive = timeShieldLive;
    timeLiveCounter = timeShieldLive;
}

void Shield::Update() {
    if (isTurnOn) timeLiveCounter -= Time::deltaTime();
    // Tested even while isTurnOn is false.
    if (timeLiveCounter <= 0) Destroy(gameObject());
}
