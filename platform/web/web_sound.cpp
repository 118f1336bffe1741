#include "platform/web/web_sound.h"

#include <emscripten.h>

#include <string>

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/sdl/open_audio.h"

// Links the script helpers SDL's audio needs (sdl_audio_library.js); it does nothing itself.
extern "C" void brigfort_keep_sdl_audio_helpers();

// The page sets Module.brigfortTouched at its first touch, click or key.
EM_JS(int, brigfort_page_touched, (), { return Module.brigfortTouched ? 1 : 0; });

WebSound::~WebSound() {
    if (Audio::output() == this) Audio::setOutput(nullptr);
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void WebSound::tick() {
    // The player's settings on the output; one thread, so no lock.
    mixer_.setMuted(Settings::muted());
    mixer_.setMasterGain(Settings::masterVolume());
    if (tried_ || !brigfort_page_touched()) return;
    tried_ = true;
    open();
}

void WebSound::open() {
    brigfort_keep_sdl_audio_helpers();
    SDL_AudioSpec have{};
    std::string failure;
    device_ = openMixerOutput(&WebSound::fill, this, have, failure);
    if (device_ == 0) {
        Debug::Log(failure);
        return;
    }
    channels_ = have.channels > 0 ? have.channels : 1;
    mixer_.setDeviceRate(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    Audio::setOutput(this);
}

// The browser has one thread: the audio callback never runs beside the game, so no lock is taken.
void WebSound::stop(const AudioClipRef& clip) {
    if (device_ != 0 && clip) mixer_.stop(clip.get());
}

void WebSound::play(const AudioClipRef& clip, float volume) {
    if (device_ != 0) mixer_.add(clip, volume);
}

void WebSound::fill(void* self, Uint8* stream, int bytes) {
    auto* sound = static_cast<WebSound*>(self);
    int frames = bytes / static_cast<int>(sizeof(float)) / sound->channels_;
    sound->mixer_.mix(reinterpret_cast<float*>(stream), frames, sound->channels_);
}
