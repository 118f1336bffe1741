// The game's synthesized cues: each is there, lasts about as long as the game wants it, stays within
// the amplitude range, and comes out the same every time without touching the game's random
// generator; a clip tells its length before its samples are made, and that length is theirs.
// A WAV of each cue is left in the build folder for a listen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sound/sound_designs.h"
#include "platform/random.h"
#include "platform/synth.h"

namespace {

struct CueBudget {
    const char* name;
    double minSeconds, maxSeconds;
};

// How long each cue may last: short effects stay short so they do not pile up, tunes run a few
// seconds so that the screens that wait on them do not drag.
const CueBudget kBudgets[] = {
    {"shoot", 0.05, 0.3},       {"dead", 0.4, 0.8},        {"get_shooted", 0.1, 0.4},   {"game_begin", 1.5, 2.6},
    {"moving", 0.2, 0.4},       {"counting", 0.02, 0.08},  {"main_house", 1.2, 1.8},    {"item_show", 0.2, 0.6},
    {"object_shooted", 0.1, 0.4}, {"get_item", 0.25, 0.7}, {"win1", 2.0, 3.2},          {"win2", 2.0, 3.2},
    {"gameover1", 2.0, 3.2},    {"gameover2", 2.0, 3.2},   {"click", 0.01, 0.06},       {"menu_theme", 7.0, 10.0},
};

bool writeWav(const std::string& path, int sampleRate, const std::vector<float>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xFF, f); };
    auto u16 = [&](std::uint16_t v) { std::fputc(v & 0xFF, f); std::fputc(v >> 8, f); };
    std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fputs("RIFF", f); u32(36 + bytes); std::fputs("WAVEfmt ", f);
    u32(16); u16(1); u16(1); u32(static_cast<std::uint32_t>(sampleRate)); u32(static_cast<std::uint32_t>(sampleRate * 2)); u16(2); u16(16);
    std::fputs("data", f); u32(bytes);
    for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767))));
    return std::fclose(f) == 0;
}

}  // namespace

TEST(Synth, EveryCueIsAudibleInBoundsAndWithinItsLength) {
    SoundDesigns::install();
    namespace fs = std::filesystem;
    fs::create_directories("synth_wav");  // in the build folder, where the tests run
    std::set<std::string> budgeted;
    for (const CueBudget& b : kBudgets) {
        SCOPED_TRACE(b.name);
        budgeted.insert(b.name);
        AudioClipRef clip = Synth::make(b.name);
        EXPECT_EQ(clip->name, b.name);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GE(clip->length(), b.minSeconds);
        EXPECT_LE(clip->length(), b.maxSeconds);
        EXPECT_FALSE(clip->made()) << "made before it was played";
        std::size_t told = clip->frames();
        const std::vector<float>& samples = clip->samples();
        EXPECT_TRUE(clip->made());
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples.size(), told) << "the length told before making is not the length made";
        float peak = 0;
        double energy = 0;
        bool finite = true;
        for (float s : samples) {
            finite = finite && std::isfinite(s);
            peak = std::fmax(peak, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 0.9f);
        EXPECT_GE(peak, 0.3f) << "too quiet to hear over the game";
        EXPECT_GT(std::sqrt(energy / samples.size()), 0.05) << "mostly silence";
        // It ends at rest, so that it stops without a click.
        EXPECT_LT(std::fabs(samples.back()), 0.01f);
        EXPECT_TRUE(writeWav("synth_wav/" + std::string(b.name) + ".wav", clip->sampleRate, samples));
    }
    std::vector<std::string> names = Synth::cueNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), budgeted);
    EXPECT_EQ(names.size(), budgeted.size());
}

TEST(Synth, CuesRepeatExactlyAndLeaveTheGameRandomAlone) {
    SoundDesigns::install();
    Random::seed(77);
    int first = Random::Range(0, 1 << 30);
    Random::seed(77);
    for (const CueBudget& b : kBudgets) {
        EXPECT_TRUE(Synth::samples(b.name) == Synth::samples(b.name)) << b.name;
        EXPECT_EQ(Synth::frames(b.name), Synth::frames(b.name)) << b.name;
    }
    EXPECT_EQ(Random::Range(0, 1 << 30), first) << "making sounds moved the game's random generator";
}

TEST(Synth, TheTwoTunesOfEachKindDifferAndUnknownCuesAreSilent) {
    SoundDesigns::install();
    for (auto [a, b] : {std::pair{"win1", "win2"}, std::pair{"gameover1", "gameover2"}, std::pair{"dead", "main_house"}}) {
        EXPECT_FALSE(Synth::samples(a) == Synth::samples(b)) << a << " and " << b;
    }
    AudioClipRef none = Synth::make("no_such_cue");
    EXPECT_TRUE(none->samples().empty());
    EXPECT_EQ(none->length(), 0.0f);
}
