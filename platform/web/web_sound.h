// Sound in the browser. Browsers keep a page silent until the player has touched, clicked or
// pressed a key, so the device is opened at the first frame after that (the page keeps the audio
// running from then on) and clips played before it are not heard. The mixing is the desktop's.
#pragma once
#include <SDL.h>

#include "platform/audio.h"
#include "platform/sdl/audio_mixer.h"

class WebSound : public AudioOutput {
public:
    WebSound() = default;
    ~WebSound() override;
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    // Once a frame: opens the device and becomes the engine's audio output once the page has had
    // its first touch; a device that cannot be opened is reported once and the game stays silent.
    void tick();
    bool isOpen() const { return device_ != 0; }
    void play(const AudioClipRef& clip, float volume) override;
    void stop(const AudioClipRef& clip) override;

private:
    void open();
    static void fill(void* self, Uint8* stream, int bytes);
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    int channels_ = 2;
    AudioMixer mixer_;
};
