// Our mixer of one-shot clips: any number of clips sound together, each at its volume, resampled
// from its own rate to the device's; the sum is clamped. Not thread-safe by itself: the sound
// device wraps it in its lock.
#pragma once
#include <vector>

#include "platform/audio.h"

class AudioMixer {
public:
    explicit AudioMixer(int deviceRate = 44100) : deviceRate_(deviceRate > 0 ? deviceRate : 44100) {}
    void setDeviceRate(int rate) { if (rate > 0) deviceRate_ = rate; }
    int deviceRate() const { return deviceRate_; }

    void add(const AudioClipRef& clip, float volume);
    // Muted clips go on (silently), so that unmuting comes back in the middle of what plays.
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    // Overwrites `frames` frames of `channels` interleaved samples with the mix; clips that have
    // ended are dropped.
    void mix(float* out, int frames, int channels);
    std::size_t playing() const { return voices_.size(); }

    static constexpr std::size_t kMostVoices = 64;  // beyond it the oldest clip gives way

private:
    struct Voice {
        AudioClipRef clip;
        double position;  // in the clip's samples
        double step;      // clip samples per device frame
        float volume;
    };
    std::vector<Voice> voices_;
    int deviceRate_;
    bool muted_ = false;
};
