// Keeps the mixed sound under full scale without clipping: a peak limiter that looks a little
// ahead (the sound leaves it that much later), so that the gain is already down when a loud peak
// arrives and comes back up slowly after it. Sound that stays under the ceiling passes unchanged.
#pragma once
#include <cstddef>
#include <vector>

class PeakLimiter {
public:
    explicit PeakLimiter(int rate = 44100) { setRate(rate); }
    // Starts afresh at a rate: the lookahead and release are counted in frames of it.
    void setRate(int rate);
    // Limits `frames` frames of `channels` interleaved samples in place; they come out
    // latency() frames later.
    void process(float* samples, int frames, int channels);
    int latency() const { return lookahead_; }

    static constexpr float kCeiling = 0.89f;  // about 1 dB under full scale
    static constexpr float kLookaheadSeconds = 0.0015f;
    static constexpr float kReleaseSeconds = 0.08f;

private:
    void reshape(int channels);
    int lookahead_ = 0;
    int channels_ = 0;
    float release_ = 1;  // share of the way back to the ceiling's gain taken each frame
    float gain_ = 1;
    // The last lookahead + 1 frames, newest at `newest_`: their samples and the gain each needs.
    std::vector<float> delay_;
    std::vector<float> needed_;
    std::size_t newest_ = 0;
    int limitedInWindow_ = 0;  // frames in the window that need a gain under 1
};
