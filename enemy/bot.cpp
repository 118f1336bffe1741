#include "enemy/bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "enemy/bot_bullet.h"
#include "vocabulary/heading.h"
#include "flow/stage_control.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "sound/sound_manager.h"

namespace {
constexpr float kSightDistance = 100;    // world units the target ray reaches
constexpr float kStuckDistance = 0.003f;  // moved this little in 0.1 s: blocked
constexpr float kContactCoolDown = 0.3f;
constexpr float kCoolDownPerFixedStep = 0.03f;
constexpr float kShellSpeed = 6;


// The first collider met along the ray from the fire point. The physics ray meets a collider that
// holds its origin first (a tank pressed against a wall sees the wall) and does not slip through the
// seams of the tile grid the tanks look along; the fire point lies outside the tank's own colliders.
GameObject* firstMet(Vec2 origin, Vec2 dir, std::uint16_t mask, const GameObject*) {
    if (dir.x == 0 && dir.y == 0) return nullptr;
    RaycastHit hit = Physics2D::Raycast(origin, dir, kSightDistance, mask);
    return hit ? hit.gameObject() : nullptr;
}
}  // namespace

const std::string& Bot::nameOf(Way w) {
    static const std::string none;
    switch (w) {
        case Way::Up: return Heading::Up;
        case Way::Down: return Heading::Down;
        case Way::Left: return Heading::Left;
        case Way::Right: return Heading::Right;
        case Way::None: break;
    }
    return none;
}

Vec2 Bot::unitOf(Way w) {
    switch (w) {
        case Way::Up: return {0, 1};
        case Way::Down: return {0, -1};
        case Way::Left: return {-1, 0};
        case Way::Right: return {1, 0};
        case Way::None: break;
    }
    return {0, 0};
}

Bot::Bot() {
    Expose("CheckMoving", [this] { CheckMoving(); });
    Expose("Shoot", [this] { Shoot(); });
    Expose("lockingForTarget", [this] { lockingForTarget(); });
    Expose("GetShooted", [this] { GetShooted(); });
}

StageControl* Bot::manager() {
    if (!gameManager) gameManager = FindObjectOfType<StageControl>();
    return gameManager;
}

SoundManager* Bot::sounds() {
    if (!soundManager) soundManager = FindObjectOfType<SoundManager>();
    return soundManager;
}

// ---------------------------------------------------------------- spawn phase

void Bot::Respawn() {
    if (!sprite) sprite = gameObject()->GetComponent<SpriteRenderer>();
    if (sprite) sprite->SetEnabled(false);
    if (reSpawnEffect) Instantiate(reSpawnEffect, transform().position(), transform().rotation(), gameObject());
    RespawnPlayer(1);
    Vec3 p = transform().position();
    oldPosition = newPosition = {p.x, p.y};
}

void Bot::RespawnPlayer(float time) {
    StartRoutine(time, [this] {
        if (isDead_) return;  // killed while entering: it goes at the end of this frame
        SetEnabled(true);
        if (sprite) sprite->SetEnabled(true);
        if (collision) collision->SetEnabled(true);
        if (trigger) trigger->SetEnabled(true);
        isClock = false;
        InvokeRepeating("CheckMoving", 0.5f, 0.1f);
        InvokeRepeating("Shoot", 1.5f, 2.0f);
        InvokeRepeating("lockingForTarget", 0.5f, 0.1f);
    });
}

void Bot::Start() {
    gameManager = FindObjectOfType<StageControl>();
    soundManager = FindObjectOfType<SoundManager>();
    finishMove = true;
    direction = Way::Down;
    anim = gameObject()->GetComponent<Animator>();
    sprite = gameObject()->GetComponent<SpriteRenderer>();
    if (anim) anim->SetBool("isMoving", false);
    isSpecial();
    if (anim) anim->SetInteger("tankLevel", tankLevel);
    if (auto* rb = gameObject()->GetComponent<Rigidbody2D>()) rb->freezeRotation = true;
    if (collision) collision->SetEnabled(false);
    if (trigger) trigger->SetEnabled(false);
    // A step of no frames would divide by zero; the templates always give at least one.
    velocityValue = distanceStep / static_cast<float>(std::max(numOfSteps, 1));
    if (sprite) sprite->SetEnabled(false);
    isClock = true;
}

// ---------------------------------------------------------------- driving

void Bot::Update() {
    float dt = Time::deltaTime();
    if (isClock) {
        clockTimeCounter += dt;
        if (clockTimeCounter >= clockTime) isClock = false;
        return;
    }
    isFire = isFoundPlayer;

    // A move does nothing while a step is in progress, so the heading is looked at only between steps.
    if (finishMove && movingDicition != Way::None) move(movingDicition);

    if (!finishMove) {
        if (stepCounter < numOfSteps) {
            Transform& t = transform();
            Vec3 p = t.position();
            t.setPosition({p.x + velocityTank.x * dt * 30, p.y + velocityTank.y * dt * 30, 0});
            stepCounter += 1;
        } else {
            finishMove = true;
            if (anim) anim->SetBool("isMoving", false);
        }
    }

    // The fire clock: it stops growing at the delay, so the first sight after a quiet spell fires at once.
    if (fireTimeDelayCounter < fireTimeDelay) fireTimeDelayCounter += dt;
    if (isFire && fireTimeDelayCounter >= fireTimeDelay) {
        fireTimeDelayCounter = 0;
        fire();
    }
}

// The angles a tank stands at along each heading.
Vec3 Bot::anglesOf(Way w) {
    switch (w) {
        case Way::Up: return {0, 0, 0};
        case Way::Down: return {180, 0, 0};
        case Way::Left: return {180, 0, 90};
        case Way::Right: return {0, 0, -90};
        case Way::None: break;
    }
    return {0, 0, 0};
}

// Whether the tank, a root, already faces this way: a step on along its heading (most steps go on
// straight) then leaves the rotation as it stands, rather than working out the same matrix from
// the angles again. A turn made elsewhere shows in the angles or in the matrix.
bool Bot::facesAlready(Way way) {
    static const auto kFacing = [] {
        std::array<Mat3, 5> m;
        for (Way w : {Way::Up, Way::Down, Way::Left, Way::Right}) {
            Vec3 a = anglesOf(w);
            m[static_cast<std::size_t>(w)] = Mat3::fromEuler(a.x, a.y, a.z);
        }
        return m;
    }();
    const Transform& t = transform();
    if (t.parent() || !(t.localEulerAngles() == anglesOf(way))) return false;
    Mat3 now = t.rotation();
    const Mat3& want = kFacing[static_cast<std::size_t>(way)];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (now.m[i][j] != want.m[i][j]) return false;
    return true;
}

void Bot::move(Way way) {
    if (!finishMove) return;
    if (!facesAlready(way)) transform().setLocalEulerAngles(anglesOf(way));
    finishMove = false;
    direction = way;
    velocityTank = unitOf(way) * velocityValue;
    if (anim) anim->SetBool("isMoving", true);
    stepCounter = 0;
}

void Bot::moveUp() { move(Way::Up); }
void Bot::moveDown() { move(Way::Down); }
void Bot::moveLeft() { move(Way::Left); }
void Bot::moveRight() { move(Way::Right); }

void Bot::CheckMoving() {
    if (isClock) return;
    Vec3 p = transform().position();
    newPosition = {p.x, p.y};
    float moved = std::fabs(newPosition.x - oldPosition.x) + std::fabs(newPosition.y - oldPosition.y);
    if (moved <= kStuckDistance && sprite && sprite->enabled()) makeDicition();
    oldPosition = {p.x, p.y};
}

// Back, a quarter turn left or a quarter turn right, each with chance 1/3; never straight on.
void Bot::makeDicition() {
    int r = Random::Range(1, 4);
    static const Way kFromUp[] = {Way::Down, Way::Left, Way::Right};
    static const Way kFromDown[] = {Way::Up, Way::Right, Way::Left};
    static const Way kFromLeft[] = {Way::Right, Way::Down, Way::Up};
    static const Way kFromRight[] = {Way::Left, Way::Up, Way::Down};
    const Way* row = kFromDown;
    if (direction == Way::Up) row = kFromUp;
    else if (direction == Way::Left) row = kFromLeft;
    else if (direction == Way::Right) row = kFromRight;
    movingDicition = row[r - 1];
}

void Bot::goBack() {
    if (direction == Way::Up) movingDicition = Way::Down;
    else if (direction == Way::Left) movingDicition = Way::Right;
    else if (direction == Way::Right) movingDicition = Way::Left;
    else movingDicition = Way::Up;
}

void Bot::OnTriggerEnter2D(GameObject* other) {
    if (!other || other->tag != "Bot" || botsCollionDelay < kContactCoolDown) return;
    finishMove = true;
    goBack();
    botsCollionDelay = 0;
}

// Counted in fixed steps: ten additions of 0.03f stay under 0.3f, so eleven steps pass after a
// turn-back before the next one.
void Bot::FixedUpdate() {
    if (botsCollionDelay < kContactCoolDown) botsCollionDelay += kCoolDownPerFixedStep;
}

void Bot::clocked() {
    isClock = true;
    clockTimeCounter = 0;
}

void Bot::killTarget() { isClock = false; }

// ---------------------------------------------------------------- targets and fire

void Bot::lockingForTarget() {
    Vec3 from = firePoint ? firePoint->transform().position() : transform().position();
    GameObject* seen = firstMet({from.x, from.y}, unitOf(direction), sightMask, gameObject());
    if (!seen) return;  // nothing met: the last answer stands
    isFoundPlayer = seen->tag == "Player";
    if (seen->tag == "MainHouse" && manager() && !gameManager->isGameOverStatus() && !isClock) fire();
}

void Bot::fire() {
    if (!bullet) return;
    GameObject* from = firePoint ? firePoint : gameObject();
    GameObject* shell = Instantiate(bullet, from->transform().position(), from->transform().rotation());
    if (auto* rb = shell->GetComponent<Rigidbody2D>()) {
        if (direction != Way::None) rb->setVelocity(unitOf(direction) * kShellSpeed);
    }
    if (auto* r = shell->GetComponent<SpriteRenderer>()) r->SetEnabled(true);
    if (auto* s = shell->GetComponent<BotBullet>()) s->SetEnabled(true);
}

void Bot::Shoot() {
    if (!isClock) fire();
}

// ---------------------------------------------------------------- damage and death

void Bot::isSpecial() {
    int r = Random::Range(0, 100);
    bool special = manager() && r <= gameManager->rateOfItimeInPercent;
    if (anim) anim->SetBool("isSpecial", special);
    isSpecialTank = special;
}

void Bot::GetShooted() {
    live -= 1;
    if (live == 0) {
        Die();
    } else if (live <= 1) {
        tankLevel = 1;
        if (anim) anim->SetInteger("tankLevel", 1);
    } else if (live <= 3) {
        tankLevel = 2;
        if (anim) anim->SetInteger("tankLevel", 2);
    }
    if (anim && anim->GetBool("isSpecial") && manager()) gameManager->GenGameItiem();
    isSpecialTank = false;
    if (anim) anim->SetBool("isSpecial", false);
    if (sounds()) soundManager->PlayGetShootedSound();
}

void Bot::Die() {
    // A tank is counted, scored and removed once: a hit in the frame in which the destroy-all
    // item killed it (or the item in the frame of a killing hit) finds it dead already.
    if (isDead_) return;
    isDead_ = true;

    SetEnabled(false);
    if (!sprite) sprite = gameObject()->GetComponent<SpriteRenderer>();
    if (sprite) sprite->SetEnabled(false);
    // The named invokes end now rather than with the object at the end of the frame, so that a
    // dead tank fires no shell and draws no heading in the frame of its death.
    CancelInvoke();
    Vec3 at = transform().position();
    if (DeadEffect) Instantiate(DeadEffect, at, transform().rotation());
    if (StageControl* gm = manager()) {
        gm->numOfBotInMap -= 1;
        gm->botKilled();
        gm->number -= 1;
    }
    if (sounds()) soundManager->PlayDeadSound();
    if (StageControl* gm = gameManager) {
        // A type outside 1 … 4 counts as destroyed but adds to no kill count.
        if (int* kills = gm->killed(botType)) *kills += 1;
        gm->AddPoint(pointForKill, {at.x, at.y});
        gm->checkGameOver();
    }
    Destroy(gameObject());
}
