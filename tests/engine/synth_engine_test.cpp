// The synthesizer with designs of its own, no game: a clip's length is the design's, measured
// without making a sample, its loudest sample sits at the design's level, and a clip already made
// keeps the design it was measured from when the designs are replaced.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/synth.h"

namespace {

// A tenth of a second of A, then a rest and a burst of noise that ends at 0.3 s.
void beep(Synth::Mix& m) {
    Synth::Voice v = Synth::pulse(0.5, Synth::Envelope::held(), 0.3f);
    v.hz = Synth::noteHz(69);
    m.add(0, 0.1, v);
    m.add(0.2, 0.1, Synth::noise(8000, 0, Synth::Envelope::pluck(0.02), 0.2f));
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::fmax(peak, std::fabs(s));
    return peak;
}

}  // namespace

TEST(SynthEngine, AClipIsMadeFromItsDesignAndKeepsItWhenTheDesignsChange) {
    Synth::setDesigns({{"beep", {beep, 0.5f}}, {"loud", {beep, 1.0f}}});
    EXPECT_EQ(Synth::cueNames(), (std::vector<std::string>{"beep", "loud"}));
    EXPECT_EQ(Synth::frames("beep"), static_cast<std::size_t>(0.3 * Synth::kRate));

    AudioClipRef clip = Synth::make("beep");
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(clip->frames(), Synth::frames("beep"));
    EXPECT_NEAR(peakOf(Synth::samples("loud")), 0.85f, 1e-6);

    Synth::setDesigns({});
    EXPECT_EQ(Synth::frames("beep"), 0u);
    EXPECT_TRUE(Synth::make("beep")->samples().empty());
    const std::vector<float>& made = clip->samples();
    ASSERT_EQ(made.size(), clip->frames()) << "the clip lost the design it was measured from";
    EXPECT_NEAR(peakOf(made), 0.85f * 0.5f, 1e-6);
}
