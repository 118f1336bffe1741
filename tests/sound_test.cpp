// Sound: the mixer's limiter on the loudest moment the game has (the base's blast over the
// game-over tune and a shot) and on sounds that need no limiting, and cues played before the
// sound device is open (a battle started straight away) heard once it opens. The device tests
// record through SDL's disk sound driver, which writes what the device plays into a file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_designs.h"
#include "platform/art.h"
#include "platform/audio.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/sound_device.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
constexpr int kRate = 44100;

// Mixes what is playing until it has all come out, stereo, in the device's blocks.
std::vector<float> mixOut(AudioMixer& m) {
    std::vector<float> out, block(2 * 1024);
    int tail = 2;  // blocks after the clips end: the limiter's lookahead still holds sound
    while (m.playing() > 0 || tail-- > 0) {
        m.mix(block.data(), 1024, 2);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// A clip of the game's own sounds.
AudioClipRef gameClip(const std::string& name) {
    SoundDesigns::install();
    return Audio::clip(name);
}

float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(MixerLimiter, TheBasesBlastTheGameOverTuneAndAShotTogetherNeverClip) {
    const char* loud[] = {"main_house", "gameover1", "shoot"};
    // The plain sum of the three, as the device would play it without a limiter.
    std::vector<float> sum;
    for (const char* name : loud) {
        AudioMixer alone(kRate);
        alone.add(gameClip(name), 1.0f);
        std::vector<float> s = mixOut(alone);
        if (s.size() > sum.size()) sum.resize(s.size(), 0.0f);
        for (std::size_t i = 0; i < s.size(); ++i) sum[i] += s[i];
    }
    int overFull = 0;
    for (float v : sum) overFull += std::fabs(v) >= 1.0f;
    ASSERT_GT(overFull, 100) << "the moment is not loud enough to show anything";

    AudioMixer m(kRate);
    for (const char* name : loud) m.add(gameClip(name), 1.0f);
    std::vector<float> out = mixOut(m);
    int atFull = 0;
    for (float v : out) atFull += std::fabs(v) >= 1.0f;
    EXPECT_EQ(atFull, 0);
    EXPECT_LE(peakOf(out), PeakLimiter::kCeiling);
    EXPECT_GT(peakOf(out), 0.8f * PeakLimiter::kCeiling);  // limited, not merely made quiet
}

// A clip whose samples are `level` times a 440 Hz tone, `seconds` long, at the mixer's rate.
AudioClipRef tone(float level, float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = level * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / kRate);
    return std::make_shared<AudioClip>("tone", kRate, std::move(s));
}

TEST(MixerLimiter, SoundsUnderTheCeilingComeOutAsTheyAre) {
    struct Case {
        const char* what;
        AudioClipRef loudBefore;  // played first, its end this long before the quiet one
        float gapSeconds;
        AudioClipRef quiet;
    } cases[] = {
        {"a lone shot", nullptr, 0, gameClip("shoot")},
        {"a lone item cue", nullptr, 0, gameClip("get_item")},
        {"a tone half a second after a blast far over full scale", tone(3.0f, 0.2f), 0.5f, tone(0.85f, 0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At the clip's own rate nothing is resampled: what comes out is the clip itself.
        const int rate = c.quiet->sampleRate;
        const std::vector<float>& clip = c.quiet->samples();
        ASSERT_LT(peakOf(clip), PeakLimiter::kCeiling);
        AudioMixer m(rate);
        std::vector<float> out(1);
        if (c.loudBefore) {
            m.add(c.loudBefore, 1.0f);
            int frames = static_cast<int>(c.loudBefore->length() * rate + c.gapSeconds * rate);
            std::vector<float> skip(static_cast<std::size_t>(frames));
            m.mix(skip.data(), frames, 1);
        }
        m.add(c.quiet, 1.0f);
        const int late = m.latency();
        out.assign(clip.size() + static_cast<std::size_t>(late), 0.0f);
        m.mix(out.data(), static_cast<int>(out.size()), 1);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < clip.size(); ++i) differ += std::fabs(out[i + static_cast<std::size_t>(late)] - clip[i]) > 1e-6f;
        EXPECT_EQ(differ, 0u);
    }
}

// ------------------------------------------------------------------ cues before the device opens

// SDL's disk driver in place of a sound card: what the device plays lands in a file, in real time.
class RecordedSound : public EngineTest {
protected:
    fs::path file;
    void SetUp() override {
        EngineTest::SetUp();
        file = fs::temp_directory_path() / ("brigfort-sound-" + std::to_string(::getpid()) + ".raw");
        if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        fs::remove(file);
        EngineTest::TearDown();
    }
    std::vector<float> recorded() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }
    // The recording holds the clip once, as the mixer plays it alone, and nothing else.
    void expectHeardOnce(const AudioClipRef& clip) {
        AudioMixer alone(kRate);
        alone.add(clip, 1.0f);
        std::vector<float> want = mixOut(alone), got = recorded();
        auto firstSound = [](const std::vector<float>& s) {
            std::size_t i = 0;
            while (i < s.size() && s[i] == 0.0f) ++i;
            return i;
        };
        std::size_t w = firstSound(want), g = firstSound(got);
        ASSERT_LT(g, got.size()) << "nothing was heard";
        std::size_t differ = 0, n = 0;
        for (; w + n < want.size(); ++n) {
            float heard = g + n < got.size() ? got[g + n] : 0.0f;
            differ += std::fabs(heard - want[w + n]) > 1e-5f;
        }
        EXPECT_EQ(differ, 0u) << "of " << n << " samples";
        std::size_t after = 0;
        for (std::size_t i = g + n; i < got.size(); ++i) after += got[i] != 0.0f;
        EXPECT_EQ(after, 0u) << "samples heard after the clip had ended";
    }
    // Waits in real time while the disk driver writes.
    static void listen(float seconds) { std::this_thread::sleep_for(std::chrono::duration<float>(seconds)); }
};

TEST_F(RecordedSound, ACuePlayedBeforeTheDeviceOpensIsHeardOnceItIs) {
    AudioClipRef cue = gameClip("get_item");
    SoundDevice device;
    device.play(cue, 1.0f);
    EXPECT_EQ(device.waiting(), 1u);
    device.openInBackground();
    std::string why;
    for (int i = 0; i < 200 && !device.takeOpened(&why); ++i) listen(0.01f);
    ASSERT_TRUE(device.isOpen()) << why;
    EXPECT_EQ(device.waiting(), 0u);
    listen(cue->length() + 0.4f);
    device.close();
    expectHeardOnce(cue);
}

TEST_F(RecordedSound, CuesAreDroppedWhenNoDeviceOpens) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundDevice device;
    device.play(gameClip("shoot"), 1.0f);
    device.openInBackground();
    std::string why;
    for (int i = 0; i < 200 && why.empty(); ++i) {
        device.takeOpened(&why);
        listen(0.01f);
    }
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(device.waiting(), 0u);
    device.play(gameClip("shoot"), 1.0f);  // the game runs on silent
    EXPECT_EQ(device.waiting(), 0u);
}

TEST_F(RecordedSound, ABattleStartedStraightAwayOpensWithItsFanfare) {
    std::string error;
    ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
    Frontend frontend;
    FrontendOptions o;
    o.hidden = true;
    o.renderer = RendererChoice::Software;
    ASSERT_TRUE(frontend.open(o, &error)) << error;
    // As `--scene "Map 1"` starts: the battle's first frame runs before the front end has looked
    // at its events, so the fanfare is played while the device may still be opening.
    Engine::get().LoadSceneNow("Map 1");
    Engine::get().Frame(1.0f / 30);
    AudioClipRef fanfare = gameClip("game_begin");
    auto* sounds = FindByName("Sounds");
    ASSERT_TRUE(sounds);
    ASSERT_EQ(sounds->GetComponent<AudioSource>()->played(), std::vector<std::string>{"game_begin"});
    // The front end goes on taking events (the device opens meanwhile); the battle stands still,
    // so that nothing else is played.
    for (float t = 0; t < fanfare->length() + 0.5f; t += 0.05f) {
        frontend.pumpEvents();
        listen(0.05f);
    }
    frontend.close();
    expectHeardOnce(fanfare);
}
}  // namespace
