// The desktop sound mixer: clips summed at their volumes, resampled to the device, muted ones
// running on silently.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/peak_limiter.h"

namespace {

AudioClipRef clipOf(std::vector<float> samples, int rate) { return std::make_shared<AudioClip>("test", rate, std::move(samples)); }

TEST(AudioMixer, SumsClipsAtTheirVolumesAndLimitsTheSumUnderFullScale) {
    AudioMixer m(100);  // too low a rate for any lookahead: the mix comes out at once
    m.add(clipOf(std::vector<float>(10, 0.5f), 100), 1.0f);
    m.add(clipOf(std::vector<float>(10, 0.25f), 100), 0.5f);
    float out[4];
    m.mix(out, 2, 2);
    EXPECT_FLOAT_EQ(out[0], 0.625f);
    EXPECT_FLOAT_EQ(out[1], 0.625f);  // the same on both channels
    m.add(clipOf(std::vector<float>(10, 0.9f), 100), 1.0f);
    m.mix(out, 2, 2);
    EXPECT_FLOAT_EQ(out[0], PeakLimiter::kCeiling);
}

TEST(AudioMixer, ResamplesToTheDeviceRateAndDropsEndedClips) {
    AudioMixer m(44100);
    m.add(clipOf(std::vector<float>(100, 0.5f), 22050), 1.0f);
    std::vector<float> out(400);
    m.mix(out.data(), 150, 1);
    EXPECT_EQ(m.playing(), 1u);  // half a clip sample a device frame: 100 samples last 199 frames
    m.mix(out.data(), 150, 1);
    EXPECT_EQ(m.playing(), 0u);
    const int late = m.latency();
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(40 + late)], 0.5f);
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(60 + late)], 0.0f);
}

TEST(AudioMixer, AStoppedClipFadesOutAtOnceAndTheOthersGoOn) {
    AudioMixer m(1000);  // 30 frames of fade
    AudioClipRef tune = clipOf(std::vector<float>(1000, 0.4f), 1000), shot = clipOf(std::vector<float>(1000, 0.2f), 1000);
    m.add(tune, 1.0f);
    m.add(shot, 1.0f);
    std::vector<float> out(200);
    m.mix(out.data(), 100, 1);
    m.stop(tune.get());
    m.mix(out.data(), 100, 1);
    EXPECT_EQ(m.playing(), 1u) << "the tune has ended, the shot goes on";
    const int late = m.latency();
    for (int f = late + 1; f < late + 30; ++f) EXPECT_LT(out[static_cast<std::size_t>(f)], out[static_cast<std::size_t>(f - 1)]) << f;
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(late + 40)], 0.2f);
}

TEST(AudioMixer, MutedClipsGoOnSilently) {
    AudioMixer m(100);
    m.add(clipOf({0.1f, 0.2f, 0.3f, 0.4f}, 100), 1.0f);
    m.setMuted(true);
    float out[2];
    m.mix(out, 2, 1);
    EXPECT_EQ(out[0], 0.0f);
    m.setMuted(false);
    m.mix(out, 2, 1);
    EXPECT_FLOAT_EQ(out[0], 0.3f);  // where it had got to
}

// The player's volume scales the whole output, clips at their own volumes under it, and stays
// within 0 … 1 whatever it is given.
TEST(AudioMixer, TheMasterVolumeScalesTheWholeOutput) {
    struct Case { float gain; float want; };
    const Case cases[] = {{1.0f, 0.5f}, {0.5f, 0.25f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {3.0f, 0.5f}};
    for (const Case& c : cases) {
        AudioMixer m(100);
        m.setMasterGain(c.gain);
        m.add(clipOf({0.8f, 0.8f}, 100), 0.5f);
        m.add(clipOf({0.2f, 0.2f}, 100), 0.5f);
        float out[1];
        m.mix(out, 1, 1);
        EXPECT_FLOAT_EQ(out[0], c.want) << "gain " << c.gain;
    }
}

}  // namespace
