#include "platform/sdl/peak_limiter.h"

#include <algorithm>
#include <cmath>

void PeakLimiter::setRate(int rate) {
    if (rate <= 0) rate = 44100;
    lookahead_ = static_cast<int>(std::lround(rate * kLookaheadSeconds));
    release_ = 1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate)));
    channels_ = 0;  // the window is made again at the next process()
}

void PeakLimiter::reshape(int channels) {
    channels_ = channels;
    std::size_t slots = static_cast<std::size_t>(lookahead_) + 1;
    delay_.assign(slots * static_cast<std::size_t>(channels), 0.0f);
    needed_.assign(slots, 1.0f);
    newest_ = 0;
    limitedInWindow_ = 0;
    gain_ = 1;
}

void PeakLimiter::process(float* samples, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    if (channels != channels_) reshape(channels);
    const std::size_t slots = needed_.size();
    const std::size_t ch = static_cast<std::size_t>(channels);
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<std::size_t>(f) * ch;
        float peak = 0;
        for (std::size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(frame[c]));
        float need = peak > kCeiling ? kCeiling / peak : 1.0f;

        // The new frame takes the slot of the one that went out last; the window then holds the
        // frame going out now (the oldest) up to the new one.
        newest_ = (newest_ + 1) % slots;
        if (needed_[newest_] < 1.0f) --limitedInWindow_;
        std::copy(frame, frame + ch, &delay_[newest_ * ch]);
        needed_[newest_] = need;
        if (need < 1.0f) ++limitedInWindow_;
        std::size_t oldest = (newest_ + 1) % slots;

        if (limitedInWindow_ > 0 || gain_ < 1.0f) {
            // The gain falls along a straight line that meets in time the need of every frame in
            // the window (the one k frames from going out allows k + 1 steps), and when none asks
            // it down rises slowly towards the lowest need.
            float fall = 0, lowest = 1;
            for (std::size_t k = 0; k < slots; ++k) {
                float n = needed_[(oldest + k) % slots];
                lowest = std::min(lowest, n);
                if (n < gain_) fall = std::max(fall, (gain_ - n) / static_cast<float>(k + 1));
            }
            if (fall > 0) gain_ -= fall;
            else gain_ = std::min(lowest, gain_ + (lowest - gain_) * release_ + 1e-6f);
        }
        const float* out = &delay_[oldest * ch];
        for (std::size_t c = 0; c < ch; ++c) frame[c] = std::clamp(out[c] * gain_, -kCeiling, kCeiling);
    }
}
