// A small synthesizer after the voices of an 8-bit sound chip: pulse waves with a duty cycle, a
// triangle, and a noise generator clocked from a shift register, each shaped by an envelope and,
// where a design wants it, a pitch sweep or a vibrato. The game gives it its designs by name; a
// clip's length is found at once by a dry mix, its samples are made when it is first played.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"

namespace Synth {
constexpr int kRate = 22050;  // samples a second of every clip

// The pseudo-random source of one clip, seeded by its name, so that a clip sounds the same every
// time it is made and no clip disturbs the game's own random generator.
class CueRandom {
public:
    explicit CueRandom(const std::string& seed);
    std::uint32_t next();
    double uniform() { return next() / 4294967296.0; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t state_;
};

// How loud a voice is over its life: a linear attack, a fall to the sustain level, a linear release
// at the end; or, with a decay time, an exponential fall from the start.
struct Envelope {
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.03;
    double expDecay = 0;  // seconds to fall to 1/e; when set, replaces decay and sustain

    static Envelope pluck(double fall, double release = 0.01);
    static Envelope held(double sustain = 0.8, double attack = 0.004, double release = 0.04);
    double at(double t, double length) const;
};

enum class Wave { Pulse, Triangle };

struct Voice {
    Wave wave = Wave::Pulse;
    double duty = 0.5;     // pulse high share of a period
    double hz = 440;       // pitch at the start
    double endHz = 0;      // pitch at the end when sweeping; 0 keeps the pitch
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    Envelope env;
    float gain = 0.3f;
};

// A noise voice: a 15-bit shift register stepped at `rate` times a second; the short mode (a
// 93-step loop) gives the buzzy metallic colour of the chip.
struct NoiseVoice {
    double rate = 8000, endRate = 0;
    bool metallic = false;
    Envelope env;
    float gain = 0.3f;
};

Voice pulse(double duty, Envelope env, float gain);
Voice triangle(Envelope env, float gain);
NoiseVoice noise(double rate, double endRate, Envelope env, float gain, bool metallic = false);
double noteHz(double midi);  // the pitch of a MIDI note number

// A clip's voices summed into its samples. A dry mix only measures: it takes the same steps and
// the same random numbers, so that it ends at the same length, without making a sample.
class Mix {
public:
    Mix(const std::string& clip, bool dry) : random(clip), dry_(dry) {}

    void add(double start, double length, const Voice& v);
    void add(double start, double length, const NoiseVoice& v);
    // Notes in steps of `step` seconds: {midi note, steps}; a note below 0 is a rest.
    void melody(double start, double step, const std::vector<std::pair<double, int>>& notes, Voice v, double gap = 0.02);

    // The finished clip: a short fade at the end against a click, and the loudest sample brought to
    // `level` of the full peak, so that clips sit together in the mix whatever their voices added up to.
    std::vector<float> finish(float level);
    std::size_t frames() const { return end_; }

    CueRandom random;

private:
    std::size_t reserve(double start, double length);
    bool dry_;
    std::size_t end_ = 0;
    std::vector<float> samples_;
};

// How one clip is made: the voices it adds to a mix, and its loudness as a share of the full peak.
struct Design {
    std::function<void(Mix&)> build;
    float level = 1.0f;
};

// The designs clips are made from, by name; they replace any given before.
void setDesigns(std::map<std::string, Design> designs);

// The clip of a design's name, its samples made on first use; an unknown name gives an empty clip.
AudioClipRef make(const std::string& name);
// The design's samples, made now; and their count, found without making them.
std::vector<float> samples(const std::string& name);
std::size_t frames(const std::string& name);
std::vector<std::string> cueNames();  // the names of the designs, in order
}  // namespace Synth
