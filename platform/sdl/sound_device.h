// The sound device: SDL audio playing our mixer, installed as the engine's audio output. Opening a
// device can take a good part of a second on some systems, so it is opened on a thread of its own
// while the first frames are drawn; clips played before it is ready wait and start when it opens
// (a battle started straight away opens with its fanfare), and are dropped if it cannot open.
#pragma once
#include <SDL.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/audio_mixer.h"

class SoundDevice : public AudioOutput {
public:
    SoundDevice() = default;
    ~SoundDevice() override { close(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Starts opening the default output device in the background; clips played before it keep
    // waiting for it.
    void openInBackground();
    // Once, when the background opening has ended: true when the device is open; false with the
    // reason (the game then runs silent) or while it is still opening.
    bool takeOpened(std::string* whyNot);
    // Closes the device; clips still waiting are dropped.
    void close();
    bool isOpen() const { return device_ != 0; }
    // Clips waiting for the device to open.
    std::size_t waiting() const;

    void play(const AudioClipRef& clip, float volume) override;
    void stop(const AudioClipRef& clip) override;
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    void setMasterGain(float gain);  // the player's volume, 0 … 1
    float masterGain() const { return masterGain_; }
    // Stops the device while the window is minimised; the clips go on where they were.
    void setPaused(bool paused);

private:
    void openNow();
    void applyToMixer();  // the mute and the master volume, on an open device
    void closeDevice();
    static void fill(void* self, Uint8* stream, int bytes);
    std::thread opener_;
    std::atomic<bool> openEnded_{false};
    bool reported_ = false;
    std::string failure_;
    // Guards the waiting clips and the moment the device becomes open.
    mutable std::mutex waitLock_;
    std::vector<std::pair<AudioClipRef, float>> waiting_;
    bool failed_ = false;  // the last opening found no device: clips are not kept
    std::atomic<SDL_AudioDeviceID> device_{0};
    int channels_ = 2;
    std::atomic<bool> muted_{false};
    std::atomic<float> masterGain_{1};
    std::atomic<bool> paused_{false};
    AudioMixer mixer_;
};
