// The sound cue object of a scene: one audio source and one clip per game event.
#pragma once
#include "platform/audio.h"
#include "platform/scene.h"

class SoundManager : public Script {
public:
    AudioClipRef shootSound, deadSound, getShootedSound, gameBeginSound, movingSound, countingSound, mainHouseSound,
        itiemShowSound, objectShootedSound, getItiemSound;
    AudioClipRef gameover1, win1, gameover2, win2;
    bool isSoundOn = true;  // no cue consults it

    void Start() override;  // plays the result tune of the last stage

    void PlayShootSound();
    void PlayDeadSound();
    void PlayGetShootedSound();
    void PlayGameBeginSound();
    void PlayMovingSound();  // only while the source is silent
    void PlayCoutingSound();
    void PlayMainHouseExploreSound();
    void PlayItiemShowSound();
    void PlayObjectShootedSound();
    void PlayGetItiemSound();

    // Sets every clip from the game's sound designs (sound/sound_designs.h).
    void useStandardClips();
    AudioSource* source();

private:
    void play(const AudioClipRef& clip);
};
