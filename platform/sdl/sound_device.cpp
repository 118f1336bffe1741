#include "platform/sdl/sound_device.h"

void SoundDevice::openInBackground() {
    close();
    openEnded_ = false;
    reported_ = false;
    opener_ = std::thread([this] {
        openNow();
        openEnded_ = true;
    });
}

void SoundDevice::openNow() {
    failure_.clear();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_ = std::string("no sound: ") + SDL_GetError();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundDevice::fill;
    want.userdata = this;
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dev == 0) {
        failure_ = std::string("no sound device: ") + SDL_GetError();
        return;
    }
    channels_ = have.channels > 0 ? have.channels : 1;
    mixer_.setDeviceRate(have.freq);
    mixer_.setMuted(muted_);
    device_ = dev;
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
}

bool SoundDevice::takeOpened(std::string* whyNot) {
    if (reported_ || !openEnded_) return false;
    reported_ = true;
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) return true;
    if (whyNot) *whyNot = failure_;
    return false;
}

void SoundDevice::close() {
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SoundDevice::play(const AudioClipRef& clip, float volume) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.add(clip, volume);
    SDL_UnlockAudioDevice(device_);
}

void SoundDevice::setMuted(bool muted) {
    muted_ = muted;
    if (!reported_ || device_ == 0) return;  // the opening picks it up
    SDL_LockAudioDevice(device_);
    mixer_.setMuted(muted);
    SDL_UnlockAudioDevice(device_);
}

void SoundDevice::setPaused(bool paused) {
    paused_ = paused;
    if (reported_ && device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SoundDevice::fill(void* self, Uint8* stream, int bytes) {
    auto* dev = static_cast<SoundDevice*>(self);
    int frames = bytes / static_cast<int>(sizeof(float)) / dev->channels_;
    dev->mixer_.mix(reinterpret_cast<float*>(stream), frames, dev->channels_);
}
