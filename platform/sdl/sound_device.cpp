/*
 * Plays clips through an SDL audio device that is opened on a thread of its own, so the caller
 * need not wait for it. Until device_ is set, plays queue in waiting_ under waitLock_; the opening
 * moves them into the mixer, which from then on is guarded by SDL's device lock. The owner polls
 * takeOpened() to join the thread and learn the outcome.
 */
#include "platform/sdl/sound_device.h"

#include "platform/sdl/open_audio.h"

void SoundDevice::openInBackground() {
    closeDevice();  // what waits for a device goes on waiting for this one
    {
        std::lock_guard<std::mutex> hold(waitLock_);
        failed_ = false;
    }
    openEnded_ = false;
    reported_ = false;
    opener_ = std::thread([this] {
        openNow();
        openEnded_ = true;
    });
}

void SoundDevice::openNow() {
    failure_.clear();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = openMixerOutput(&SoundDevice::fill, this, have, failure_);
    // Taken only after the slow opening, so play() is not held up meanwhile. The queue is emptied
    // and device_ set under one hold, so no clip is left behind.
    std::lock_guard<std::mutex> hold(waitLock_);
    if (dev == 0) {
        failed_ = true;
        waiting_.clear();
        return;
    }
    channels_ = have.channels > 0 ? have.channels : 1;
    // The device is still paused: its callback does not run yet.
    mixer_.setDeviceRate(have.freq);
    mixer_.setMuted(muted_);
    mixer_.setMasterGain(masterGain_);
    for (auto& w : waiting_) mixer_.add(w.first, w.second);
    waiting_.clear();
    device_ = dev;
    SDL_PauseAudioDevice(dev, paused_ ? 1 : 0);
}

std::size_t SoundDevice::waiting() const {
    std::lock_guard<std::mutex> hold(waitLock_);
    return waiting_.size();
}

// Gives each opening's outcome once. False means still opening, already told or failed; `whyNot`
// is written only on failure.
bool SoundDevice::takeOpened(std::string* whyNot) {
    if (reported_ || !openEnded_) return false;
    reported_ = true;
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) return true;
    if (whyNot) *whyNot = failure_;
    return false;
}

void SoundDevice::closeDevice() {
    // The opener may still be about to set device_, so it must end before device_ is read.
    if (opener_.joinable()) opener_.join();
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SoundDevice::close() {
    closeDevice();
    std::lock_guard<std::mutex> hold(waitLock_);
    waiting_.clear();
}

void SoundDevice::play(const AudioClipRef& clip, float volume) {
    if (!clip) return;
    clip->samples();  // made here on the first play, not while the sound thread waits on the lock
    if (device_ == 0) {
        std::lock_guard<std::mutex> hold(waitLock_);
        // Asked again under the lock, since the opener may have finished in between.
        if (device_ == 0) {
            if (failed_) return;
            if (waiting_.size() >= AudioMixer::kMostVoices) waiting_.erase(waiting_.begin());
            waiting_.emplace_back(clip, volume);
            return;
        }
    }
    SDL_LockAudioDevice(device_);
    mixer_.add(clip, volume);
    SDL_UnlockAudioDevice(device_);
}

void SoundDevice::stop(const AudioClipRef& clip) {
    if (!clip) return;
    {
        // Queue first, then mixer: if the opener moves the clip before this lock is taken, device_
        // is already set and the mixer's stop below catches it.
        std::lock_guard<std::mutex> hold(waitLock_);
        std::erase_if(waiting_, [&](const std::pair<AudioClipRef, float>& w) { return w.first == clip; });
    }
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.stop(clip.get());
    SDL_UnlockAudioDevice(device_);
}

void SoundDevice::setMuted(bool muted) {
    muted_ = muted;
    applyToMixer();
}

void SoundDevice::setMasterGain(float gain) {
    masterGain_ = gain;
    applyToMixer();
}

void SoundDevice::applyToMixer() {
    if (!reported_ || device_ == 0) return;  // the opening picks the settings up
    SDL_LockAudioDevice(device_);
    mixer_.setMuted(muted_);
    mixer_.setMasterGain(masterGain_);
    SDL_UnlockAudioDevice(device_);
}

void SoundDevice::setPaused(bool paused) {
    paused_ = paused;
    if (reported_ && device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SoundDevice::fill(void* self, Uint8* stream, int bytes) {
    auto* dev = static_cast<SoundDevice*>(self);
    // 4096 bytes in stereo are 1024 floats, so 512 frames. openNow() keeps channels_ at 1 or more,
    // so this never divides by zero.
    int frames = bytes / static_cast<int>(sizeof(float)) / dev->channels_;
    dev->mixer_.mix(reinterpret_cast<float*>(stream), frames, dev->channels_);
}
