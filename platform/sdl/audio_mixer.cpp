/*
 * Keeps a list of playing voices and adds them into the device's buffer. add and stop only change
 * that list; mix moves each voice on, sums them, limits the sum and drops the voices that are
 * done.
 */
#include "platform/sdl/audio_mixer.h"

#include <algorithm>

void AudioMixer::add(const AudioClipRef& clip, float volume) {
    if (!clip || clip->samples().empty() || clip->sampleRate <= 0) return;
    if (voices_.size() >= kMostVoices) voices_.erase(voices_.begin());
    // A 22050 Hz clip on a 44100 Hz device steps by 0.5, so each clip sample spans two device
    // frames.
    voices_.push_back(Voice{clip, 0.0, static_cast<double>(clip->sampleRate) / deviceRate_, volume});
}

void AudioMixer::stop(const AudioClip* clip) {
    // Voices already fading are passed over, so a second stop does not start their fade again.
    for (Voice& v : voices_)
        if (v.clip.get() == clip && v.fadeLeft < 0) v.fadeLeft = std::max(1, static_cast<int>(kStopFade * deviceRate_));
}

void AudioMixer::mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
    const float gain = muted_ ? 0.0f : masterGain_;
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->samples();
        // add turns empty clips away, so the unsigned size() - 1 does not wrap.
        const double last = static_cast<double>(s.size() - 1);
        const float fadeFrames = std::max(1.0f, static_cast<float>(kStopFade * deviceRate_));
        for (int f = 0; f < frames && v.position <= last && v.fadeLeft != 0; ++f, v.position += v.step) {
            // Linear interpolation between the two clip samples around the device frame.
            std::size_t i = static_cast<std::size_t>(v.position);
            float frac = static_cast<float>(v.position - static_cast<double>(i));
            // Past the last sample the clip glides towards silence.
            float a = s[i], b = i + 1 < s.size() ? s[i + 1] : 0.0f;
            float value = (a + (b - a) * frac) * v.volume * gain;
            if (v.fadeLeft > 0) value *= static_cast<float>(v.fadeLeft--) / fadeFrames;
            for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(f) * channels + c] += value;
        }
    }
    limiter_.process(out, frames, channels);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.fadeLeft == 0 || v.position > static_cast<double>(v.clip->samples().size() - 1); }),
                  voices_.end());
}
