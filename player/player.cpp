#include "player/player.h"

#include <cmath>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "flow/stage_control.h"
#include "sound/sound_manager.h"
#include "player/bullet.h"

namespace {
// Orientations of the four headings: angles about x, y and z; an x angle of 180 mirrors.
constexpr Vec3 kUp{0, 0, 0};
constexpr Vec3 kDown{180, 0, 0};
constexpr Vec3 kLeft{180, 0, 90};
constexpr Vec3 kRight{0, 0, -90};
}  // namespace

Player::Player() {
    // Reached by name: enemy blasts send "GetShooted", the blinking runs as the invoke "Flip".
    Expose("GetShooted", [this] { GetShooted(); });
    Expose("Flip", [this] { Flip(); });
    Expose("FriendlyHit", [this] { FriendlyHit(); });
}

// A step count of 0 or less would divide by zero; such a tank simply stands.
float Player::incrementFor(int steps) const { return steps > 0 ? distanceStep / static_cast<float>(steps) : 0.0f; }

void Player::setDrawn(bool on) {
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->SetEnabled(on);
}

void Player::setBodyOn(bool on) {
    SetEnabled(on);
    setDrawn(on);
    if (auto* c = gameObject()->GetComponent<BoxCollider2D>()) c->SetEnabled(on);
}

void Player::Start() {
    finishMove = true;
    isShieldOn = false;
    direction = "UP";
    anim = gameObject()->GetComponent<Animator>();
    if (anim) anim->SetBool("isMoving", false);
    if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) rb->freezeRotation = true;
    velocityValue = incrementFor(numOfSteps);
    numOfSteps_ = numOfSteps;
    // Inert until the stage controller's first Respawn has run its course.
    setBodyOn(false);
    soundManager = FindObjectOfType<SoundManager>();
    gameManager = FindObjectOfType<StageControl>();
    reset();
    Debug::Log("Player Level: ===================================================" + std::to_string(tankLevel));
}

void Player::reset() {
    isFire = false;
    tankLevel = 1;
    if (anim) anim->SetInteger("tankLevel", 1);
    finishMove = true;
    fireTimeDelay_ = fireTimeDelay;
    isShieldOn = false;
    direction = "UP";
    transform().setLocalEulerAngles(kUp);
    stepCounter = 0;
    numOfSteps_ = numOfSteps;
    velocityValue = incrementFor(numOfSteps);
    offGrid[0] = offGrid[1] = false;
}

// A whole step, but after an upgrade ended a step along this axis early (the step grid's lines
// then lie a part of a step away), the way to the next line ahead: the tank is back on the grid,
// and fits the lanes it fitted before. Lines are counted from the spawn point, a tile corner.
float Player::lengthOfStep(Vec2 unit) {
    int axis = unit.x != 0 ? 0 : 1;
    if (!offGrid[axis] || distanceStep <= 0) return distanceStep;
    offGrid[axis] = false;
    float dir = axis == 0 ? unit.x : unit.y;
    Vec3 p = transform().position();
    float along = axis == 0 ? p.x - reSpawnPoint.x : p.y - reSpawnPoint.y;
    float ahead = std::fmod(dir * along, distanceStep);
    if (ahead < 0) ahead += distanceStep;
    float length = distanceStep - ahead;
    return length < kOnGrid || length > distanceStep - kOnGrid ? distanceStep : length;
}

void Player::moveUp(float time) { move("UP", kUp, {0, 1}, "Direction = UP!", time); }
void Player::moveDown(float time) { move("DOWN", kDown, {0, -1}, "Direction = DOWN!", time); }
void Player::moveLeft(float time) { move("LEFT", kLeft, {-1, 0}, "Direction = LEFT!", time); }
void Player::moveRight(float time) { move("RIGHT", kRight, {1, 0}, "Direction = RIGHT!", time); }

void Player::move(const char* name, Vec3 euler, Vec2 unit, const char* logLine, float time) {
    if (!finishMove) return;  // a step is in progress: not even the heading changes
    if (stunLeft_ > 0) return;
    transform().setLocalEulerAngles(euler);
    finishMove = false;
    direction = name;
    if (anim) anim->SetBool("isMoving", true);
    // A short press turns in place: the step runs with the increment left from the last one, (0, 0).
    if (time <= kTurnOnlyTime) return;
    if (isCollision) {
        velocityTank = {0, 0};
        return;
    }
    float length = lengthOfStep(unit);
    velocityTank = unit * (length < distanceStep ? velocityValue * (length / distanceStep) : velocityValue);
    incrementsPlanned = numOfSteps_;
    Debug::Log(logLine);
    stepCounter = 0;
}

void Player::Update() {
    float dt = Time::deltaTime();
    if (isShieldOn) {
        timeShieldCounter -= dt;
        if (timeShieldCounter <= 0) isShieldOn = false;
    }
    if (stunLeft_ > 0) {
        stunLeft_ -= dt;
        stunBlink_ += dt;
        constexpr float kBlink = 0.1f;
        if (stunLeft_ <= 0) setDrawn(true);
        else if (stunBlink_ >= kBlink) {
            stunBlink_ = 0;
            if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->SetEnabled(!r->enabled());
        }
    }
    // The step counts frames, so it also runs out while game time stands still.
    if (!finishMove) {
        if (stepCounter < numOfSteps_) {
            Vec3 p = transform().position();
            transform().setPosition({p.x + velocityTank.x, p.y + velocityTank.y, 0});
            stepCounter += 1;
        } else {
            // An upgrade took increments off the step in progress.
            if (stepCounter < incrementsPlanned && !(velocityTank == Vec2{0, 0})) offGrid[velocityTank.x != 0 ? 0 : 1] = true;
            incrementsPlanned = 0;
            finishMove = true;
            stepCounter = 0;
            if (anim) anim->SetBool("isMoving", false);
            velocityTank = {0, 0};
        }
    }
    // The clock stops at the delay, so after an idle spell the first frame with the flag fires.
    if (fireTimeDelayCounter < fireTimeDelay_) fireTimeDelayCounter += dt;
    if (isFire && fireTimeDelayCounter >= fireTimeDelay_) {
        fireTimeDelayCounter = 0;
        fire();
    }
}

void Player::fire() {
    if (bullet) {
        Transform& from = firePoint ? firePoint->transform() : transform();
        if (auto* shell = Instantiate(bullet, from.position(), from.rotation())->GetComponent<Bullet>()) shell->firedBy(this);
    }
    if (soundManager) soundManager->PlayShootSound();
}
