// Our mixer of one-shot clips: any number of clips sound together, each at its volume, resampled
// from its own rate to the device's; the sum goes through a peak limiter, so that loud moments
// (the base's blast over the game-over tune and a shot) never clip and lone sounds pass as they
// are. Not thread-safe by itself: the sound device wraps it in its lock.
#pragma once
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/peak_limiter.h"

class AudioMixer {
public:
    explicit AudioMixer(int deviceRate = 44100) : deviceRate_(deviceRate > 0 ? deviceRate : 44100), limiter_(deviceRate_) {}
    void setDeviceRate(int rate) {
        if (rate <= 0) return;
        deviceRate_ = rate;
        limiter_.setRate(rate);
    }
    int deviceRate() const { return deviceRate_; }

    void add(const AudioClipRef& clip, float volume);
    // The clip's voices fade out over kStopFade seconds (a cut would click) and end.
    void stop(const AudioClip* clip);
    static constexpr double kStopFade = 0.03;
    // Muted clips go on (silently), so that unmuting comes back in the middle of what plays.
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    // The master volume, 0 … 1, on the whole output: the player's setting over every clip's own.
    void setMasterGain(float gain) { masterGain_ = gain < 0 ? 0 : gain > 1 ? 1 : gain; }
    float masterGain() const { return masterGain_; }

    // Overwrites `frames` frames of `channels` interleaved samples with the mix, latency() frames
    // behind the clips (the limiter's lookahead); clips that have ended are dropped.
    void mix(float* out, int frames, int channels);
    int latency() const { return limiter_.latency(); }
    std::size_t playing() const { return voices_.size(); }

    static constexpr std::size_t kMostVoices = 64;  // beyond it the oldest clip gives way

private:
    struct Voice {
        AudioClipRef clip;
        double position;  // in the clip's samples
        double step;      // clip samples per device frame
        float volume;
        int fadeLeft = -1;  // device frames of a stop's fade still to play; -1 while not stopping
    };
    std::vector<Voice> voices_;
    int deviceRate_;
    PeakLimiter limiter_;
    bool muted_ = false;
    float masterGain_ = 1;
};
