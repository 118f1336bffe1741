/*
 * Runs the whole life of a single pick-up object that is moved rather than created and destroyed.
 * GenRandomPosAndType puts it on the map with a drawn code and restarts the countdown, and Update
 * parks it once timeLive has passed. OnTriggerEnter2D parks it at once and applies the effect
 * through the game manager. itimeCode links the two halves: it is set at placement and read at
 * pick-up.
 */
#include "stage/itiem.h"

#include "flow/progress_keys.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "player/player.h"
#include "stage/game_manager.h"
#include "sound/sound_manager.h"

namespace {
constexpr Vec3 kParked{-1000, -1000, 0};
constexpr int kPickupPoints = 500;
}  // namespace

Itiem::Itiem() {
    Expose("Flip", [this] { Flip(); });
    Expose("DestroyAfterTime", [this] { DestroyAfterTime(); });
}

void Itiem::Start() { findReferences(); }

// Placing may come before this object's start (the item is made and hit in one frame).
void Itiem::findReferences() {
    // Each pointer is looked up only while still null, so calling this again costs little and
    // picks up objects that did not exist earlier.
    if (!anim) anim = gameObject()->GetComponent<Animator>();
    if (!gameManager) gameManager = FindObjectOfType<GameManager>();
    if (!soundManager) soundManager = FindObjectOfType<SoundManager>();
}

void Itiem::Update() {
    if (!isAvaiable) return;
    timeLiveCounter += Time::deltaTime();
    if (timeLiveCounter >= timeLive) {
        isAvaiable = false;
        DestroyAfterTime();
    }
}

void Itiem::GenRandomPosAndType() {
    findReferences();
    isAvaiable = true;
    timeLiveCounter = 0;
    float x = Random::Range(-range_x, range_x);
    float y = Random::Range(-range_y, range_y);
    Player* player = gameManager ? gameManager->player : nullptr;
    if (!player) player = FindObjectOfType<Player>();
    if (player) {
        Vec3 p = player->transform().position();
        if (x == p.x && y == p.y) x = Random::Range(-range_x, range_x) + 0.5f;
    }
    transform().setPosition({x, y, 0});
    // Stages above 50 offer neither the destroy-all nor the stop-all item.
    int code = PlayerPrefs::GetInt(Keys::LevelPicked) <= 50 ? Random::Range(1, 7) : Random::Range(1, 5);
    // Up to stage 50 the code lies in 1 to 6, from stage 51 in 1 to 4. The same value goes to the
    // pick-up switch and to the animator, so picture and effect agree.
    itimeCode = code;
    if (anim) anim->SetInteger("itiemCode", code);
}

void Itiem::DestroyAfterTime() { transform().setPosition(kParked); }

void Itiem::Flip() {
    isRender = !isRender;
    // isRender starts false, so the first call enables the sprite and the second disables it.
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->SetEnabled(isRender);
}

const char* Itiem::effectName(int code) {
    static const char* const names[] = {"UPGRADE", "SHIELD", "EXTRA LIFE", "ROCK WALL", "DESTROY ALL", "FREEZE"};
    return code >= 1 && code <= 6 ? names[code - 1] : "";
}

void Itiem::OnTriggerEnter2D(GameObject* other) {
    if (!other || other->tag != "Player") return;
    findReferences();
    Debug::Log("Get itime !");
    DestroyAfterTime();
    if (gameManager) {
        // A player's item goes to its taker; the points too.
        if (auto* taker = other->GetComponent<Player>()) gameManager->scorer = taker->number;
        switch (itimeCode) {
            case 1: gameManager->UpgatePlayer(); break;
            case 2: gameManager->TurnPlayerShieldOn(); break;
            case 3:
                // scorer was set to the taker just above, so the extra life lands on the right
                // player.
                gameManager->livesOf(gameManager->scorer) += 1;
                gameManager->ShowPlayerLive();
                break;
            case 4: gameManager->BuildMainHouse(); break;
            case 5: gameManager->DestroyAllBot(); break;
            case 6: gameManager->ClockAllBot(); break;
            default: break;
        }
        // The taker's position is used because the item itself has already been parked far away.
        Vec2 at = other->transform().position().xy();
        gameManager->AddPoint(kPickupPoints, at);
        // An unknown code gives an empty name: the points are still paid, but no name is shown.
        if (*effectName(itimeCode)) gameManager->ShowItemName(effectName(itimeCode), at);
    }
    if (soundManager) soundManager->PlayGetItiemSound();
}
