/*
 * Plays the battle's cues and the result tune through one audio source on the manager's own
 * object. The cue methods go through play, which takes the source from source(), and
 * useStandardClips fills the clips they need. A cue whose clip is unset stays silent.
 */
#include "sound/sound_manager.h"

#include "flow/progress_keys.h"
#include "sound/sound_designs.h"
#include "platform/store.h"

AudioSource* SoundManager::source() {
    // Looked up at each call and added when missing, so the scene need not supply an audio source.
    auto* s = gameObject()->GetComponent<AudioSource>();
    return s ? s : gameObject()->AddComponent<AudioSource>();
}

void SoundManager::play(const AudioClipRef& clip) {
    if (clip) source()->PlayOneShot(clip, 1.0f);
}

void SoundManager::Start() {
    std::string outcome = PlayerPrefs::GetString(Keys::IsGameSuccess);
    bool odd = PlayerPrefs::GetInt(Keys::LevelPicked) % 2 != 0;
    // Anything but "TRUE" counts as a loss, an unset key included. Winning stage 7 plays win2,
    // losing stage 8 plays gameover1.
    if (outcome == "TRUE") play(odd ? win2 : win1);
    else play(odd ? gameover2 : gameover1);
}

void SoundManager::PlayShootSound() { play(shootSound); }
void SoundManager::PlayDeadSound() { play(deadSound); }
void SoundManager::PlayGetShootedSound() { play(getShootedSound); }
void SoundManager::PlayGameBeginSound() { play(gameBeginSound); }
void SoundManager::PlayMovingSound() {
    if (source()->isPlaying()) return;
    play(movingSound);
}
void SoundManager::PlayCoutingSound() { play(countingSound); }
void SoundManager::PlayMainHouseExploreSound() { play(mainHouseSound); }
void SoundManager::PlayItiemShowSound() { play(itiemShowSound); }
void SoundManager::PlayObjectShootedSound() { play(objectShootedSound); }
void SoundManager::PlayGetItiemSound() { play(getItiemSound); }

void SoundManager::useStandardClips() {
    // The designs go in first, because the clips below are asked for by the names they define.
    SoundDesigns::install();
    shootSound = Audio::clip("shoot");
    deadSound = Audio::clip("dead");
    getShootedSound = Audio::clip("get_shooted");
    gameBeginSound = Audio::clip("game_begin");
    movingSound = Audio::clip("moving");
    countingSound = Audio::clip("counting");
    mainHouseSound = Audio::clip("main_house");
    itiemShowSound = Audio::clip("item_show");
    objectShootedSound = Audio::clip("object_shooted");
    getItiemSound = Audio::clip("get_item");
    gameover1 = Audio::clip("gameover1");
    win1 = Audio::clip("win1");
    gameover2 = Audio::clip("gameover2");
    win2 = Audio::clip("win2");
}
