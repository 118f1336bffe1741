// The sound device: SDL audio playing our mixer, installed as the engine's audio output. Opening a
// device can take a good part of a second on some systems, so it is opened on a thread of its own
// while the first frames are drawn; clips played before it is ready are not heard.
#pragma once
#include <SDL.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/sdl/audio_mixer.h"

class SoundDevice : public AudioOutput {
public:
    SoundDevice() = default;
    ~SoundDevice() override { close(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Starts opening the default output device in the background.
    void openInBackground();
    // Once, when the background opening has ended: true when the device is open; false with the
    // reason (the game then runs silent) or while it is still opening.
    bool takeOpened(std::string* whyNot);
    void close();
    bool isOpen() const { return device_ != 0; }

    void play(const AudioClipRef& clip, float volume) override;
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // Stops the device while the window is minimised; the clips go on where they were.
    void setPaused(bool paused);

private:
    void openNow();
    static void fill(void* self, Uint8* stream, int bytes);
    std::thread opener_;
    std::atomic<bool> openEnded_{false};
    bool reported_ = false;
    std::string failure_;
    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
    std::atomic<bool> muted_{false};
    std::atomic<bool> paused_{false};
    AudioMixer mixer_;
};
