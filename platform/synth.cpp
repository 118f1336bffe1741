// The game's sounds, built from the voices of a small 8-bit sound chip: pulse waves with a duty
// cycle, a triangle, and a noise generator clocked from a shift register, each shaped by an
// envelope and, where a cue wants it, a pitch sweep. The tunes are our own.
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace {

using Synth::kRate;
constexpr float kPeak = 0.85f;  // the loudest sample of a cue at full level
constexpr double kTwoPi = 6.283185307179586;

// The pseudo-random source of one cue, so that a cue sounds the same every time it is made and
// no cue disturbs the game's own random generator.
class CueRandom {
public:
    explicit CueRandom(const std::string& seed) {
        state_ = 2166136261u;
        for (char c : seed) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 16777619u;
        if (state_ == 0) state_ = 1;
    }
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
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

    static Envelope pluck(double fall, double release = 0.01) {
        Envelope e;
        e.attack = 0.002;
        e.expDecay = fall;
        e.release = release;
        return e;
    }
    static Envelope held(double sustain = 0.8, double attack = 0.004, double release = 0.04) {
        Envelope e;
        e.attack = attack;
        e.decay = 0.06;
        e.sustain = sustain;
        e.release = release;
        return e;
    }

    double at(double t, double length) const {
        if (t < 0 || t >= length) return 0;
        double a = 1;
        if (t < attack) a = t / attack;
        else if (expDecay > 0) a = std::exp(-(t - attack) / expDecay);
        else if (t < attack + decay) a = 1 - (1 - sustain) * (t - attack) / decay;
        else a = sustain;
        double left = length - t;
        if (left < release) a *= left / release;
        return a;
    }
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

// The step of a pulse wave smoothed over one sample on each side (a polynomial band-limited step),
// which keeps high notes from folding back into harsh low whistles at this sample rate.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double pulseSample(double phase, double inc, double duty) {
    double s = phase < duty ? 1.0 : -1.0;
    s += blep(phase, inc);
    double fall = phase - duty;
    if (fall < 0) fall += 1;
    s -= blep(fall, inc);
    return s;
}

double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The cue's voices summed into its samples. A dry mix only measures: it takes the same steps and
// the same random numbers, so that it ends at the same length, without making a sample.
class Mix {
public:
    Mix(const std::string& cue, bool dry) : random(cue), dry_(dry) {}

    void add(double start, double length, const Voice& v) {
        std::size_t first = reserve(start, length);
        if (dry_) return;
        int n = static_cast<int>(length * kRate);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            double hz = v.endHz > 0 ? v.hz * std::pow(v.endHz / v.hz, t / length) : v.hz;
            if (v.vibratoDepth > 0) hz *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t) / 12.0);
            double inc = hz / kRate;
            phase += inc;
            phase -= std::floor(phase);
            double s = v.wave == Wave::Pulse ? pulseSample(phase, inc, v.duty) : 4.0 * std::fabs(phase - 0.5) - 1.0;
            samples_[first + i] += static_cast<float>(s * v.env.at(t, length) * v.gain);
        }
    }

    void add(double start, double length, const NoiseVoice& v) {
        std::size_t first = reserve(start, length);
        std::uint16_t reg = static_cast<std::uint16_t>(1 + random.next() % 0x7FFF);
        if (dry_) return;
        int n = static_cast<int>(length * kRate);
        double clock = 0, out = 1;
        for (int i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            double rate = v.endRate > 0 ? v.rate * std::pow(v.endRate / v.rate, t / length) : v.rate;
            clock += rate / kRate;
            while (clock >= 1) {
                clock -= 1;
                int tap = v.metallic ? 6 : 1;
                std::uint16_t bit = static_cast<std::uint16_t>((reg ^ (reg >> tap)) & 1);
                reg = static_cast<std::uint16_t>((reg >> 1) | (bit << 14));
                out = (reg & 1) ? 1.0 : -1.0;
            }
            samples_[first + i] += static_cast<float>(out * v.env.at(t, length) * v.gain);
        }
    }

    // Notes in steps of `step` seconds: {midi note, steps}; a note below 0 is a rest.
    void melody(double start, double step, const std::vector<std::pair<double, int>>& notes, Voice v, double gap = 0.02) {
        double t = start;
        for (auto [note, steps] : notes) {
            double length = steps * step;
            if (note >= 0) {
                v.hz = noteHz(note);
                add(t, std::max(0.01, length - gap), v);
            }
            t += length;
        }
    }

    // The finished clip: a short fade at the end against a click, and the loudest sample brought to
    // the cue's level, so that cues sit together in the mix whatever their voices added up to.
    std::vector<float> finish(float level) {
        int fade = std::min<int>(static_cast<int>(samples_.size()), kRate / 200);
        for (int i = 0; i < fade; ++i) samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / fade;
        float peak = 0;
        for (float s : samples_) peak = std::max(peak, std::fabs(s));
        if (peak > 0)
            for (float& s : samples_) s *= kPeak * level / peak;
        return std::move(samples_);
    }
    std::size_t frames() const { return end_; }

    CueRandom random;

private:
    std::size_t reserve(double start, double length) {
        std::size_t first = static_cast<std::size_t>(start * kRate);
        std::size_t end = first + static_cast<std::size_t>(length * kRate);
        end_ = std::max(end_, end);
        if (!dry_ && samples_.size() < end) samples_.resize(end, 0.0f);
        return first;
    }
    bool dry_;
    std::size_t end_ = 0;
    std::vector<float> samples_;
};

Voice pulse(double duty, Envelope env, float gain) {
    Voice v;
    v.duty = duty;
    v.env = env;
    v.gain = gain;
    return v;
}

Voice triangle(Envelope env, float gain) {
    Voice v;
    v.wave = Wave::Triangle;
    v.env = env;
    v.gain = gain;
    return v;
}

NoiseVoice noise(double rate, double endRate, Envelope env, float gain, bool metallic = false) {
    NoiseVoice n;
    n.rate = rate;
    n.endRate = endRate;
    n.env = env;
    n.gain = gain;
    n.metallic = metallic;
    return n;
}

// ---------------------------------------------------------------- the cues

void shoot(Mix& m) {
    Voice v = pulse(0.25, Envelope::pluck(0.05), 0.5f);
    v.hz = 1100;
    v.endHz = 260;
    m.add(0, 0.14, v);
    m.add(0, 0.08, noise(14000, 5000, Envelope::pluck(0.025), 0.35f));
}

void explosion(Mix& m, double at, double length, double fall, float gain) {
    m.add(at, length, noise(5200, 600, Envelope::pluck(fall, 0.05), gain));
    Voice thump = triangle(Envelope::pluck(fall * 0.8, 0.05), gain);
    thump.hz = 130;
    thump.endHz = 38;
    m.add(at, length * 0.8, thump);
}

void dead(Mix& m) {
    explosion(m, 0, 0.6, 0.16, 0.7f);
    m.add(0.05, 0.3, noise(2500, 900, Envelope::pluck(0.08), 0.25f));
}

void getShooted(Mix& m) {
    // Two inharmonic pulse tones ring over a metallic click: a shell glancing off armour.
    for (auto [hz, gain] : {std::pair{1230.0, 0.3f}, std::pair{1687.0, 0.22f}, std::pair{2410.0, 0.12f}}) {
        Voice v = pulse(0.5, Envelope::pluck(0.06, 0.02), gain);
        v.hz = hz;
        v.endHz = hz * 0.97;
        m.add(0, 0.28, v);
    }
    m.add(0, 0.05, noise(16000, 9000, Envelope::pluck(0.015), 0.4f, true));
}

void gameBegin(Mix& m) {
    // A rising call in C major, answered by a held top note, over a walking bass and a snare roll.
    const double step = 0.16;
    Voice lead = pulse(0.5, Envelope::held(0.75), 0.32f);
    m.melody(0, step, {{67, 1}, {72, 1}, {76, 1}, {79, 2}, {76, 1}, {79, 1}, {81, 1}, {79, 1}}, lead);
    Voice harmony = pulse(0.25, Envelope::held(0.6), 0.16f);
    m.melody(0, step, {{64, 1}, {67, 1}, {72, 1}, {76, 2}, {72, 1}, {76, 1}, {77, 1}, {76, 1}, {79, 3}}, harmony);
    Voice bass = triangle(Envelope::held(0.9), 0.45f);
    m.melody(0, step, {{48, 2}, {55, 2}, {52, 2}, {53, 2}, {55, 2}, {48, 3}}, bass);
    for (int i = 0; i < 12; ++i)
        if (i % 2 == 0 || i >= 8) m.add(i * step, 0.07, noise(9000, 0, Envelope::pluck(0.025), 0.14f));
    Voice last = pulse(0.5, Envelope::held(0.75, 0.004, 0.25), 0.32f);
    last.hz = noteHz(84);
    last.vibratoHz = 6;
    last.vibratoDepth = 0.15;
    m.add(9 * step, 4 * step, last);
}

void moving(Mix& m) {
    // A low engine note whose duty wobbles, with a rumble of slow noise; flat enough to repeat.
    Envelope flat = Envelope::held(1.0, 0.01, 0.01);
    Voice engine = pulse(0.3, flat, 0.35f);
    engine.hz = 58;
    engine.vibratoHz = 10;
    engine.vibratoDepth = 0.5;
    m.add(0, 0.3, engine);
    Voice sub = triangle(flat, 0.3f);
    sub.hz = 29;
    m.add(0, 0.3, sub);
    m.add(0, 0.3, noise(900, 0, flat, 0.22f));
}

void counting(Mix& m) {
    Voice v = pulse(0.5, Envelope::pluck(0.012, 0.004), 0.5f);
    v.hz = 1760;
    m.add(0, 0.045, v);
}

void mainHouse(Mix& m) {
    // The base falling: a first blast, a second as the walls give, a long rolling rumble.
    explosion(m, 0, 1.5, 0.35, 0.7f);
    explosion(m, 0.28, 1.1, 0.25, 0.5f);
    m.add(0.55, 0.9, noise(1400, 300, Envelope::pluck(0.3, 0.2), 0.35f));
    for (int i = 0; i < 6; ++i) {
        double at = 0.1 + m.random.range(0, 1.0);
        m.add(at, 0.08, noise(m.random.range(3000, 7000), 1500, Envelope::pluck(0.025), 0.2f));
    }
}

void itemShow(Mix& m) {
    // A quick glittering climb, echoed softer a beat later.
    const std::vector<std::pair<double, int>> run = {{84, 1}, {88, 1}, {91, 1}, {96, 1}, {91, 1}, {96, 1}, {100, 2}};
    m.melody(0, 0.035, run, pulse(0.125, Envelope::pluck(0.04), 0.3f), 0.005);
    m.melody(0.12, 0.035, run, pulse(0.125, Envelope::pluck(0.04), 0.12f), 0.005);
}

void objectShooted(Mix& m) {
    // Brick crumbling: a dull knock and a few falling bits.
    m.add(0, 0.12, noise(3500, 1200, Envelope::pluck(0.04), 0.55f));
    Voice knock = triangle(Envelope::pluck(0.03), 0.4f);
    knock.hz = 220;
    knock.endHz = 90;
    m.add(0, 0.08, knock);
    double at = 0.05;
    for (int i = 0; i < 4; ++i) {
        at += m.random.range(0.025, 0.05);
        m.add(at, 0.04, noise(m.random.range(2000, 5000), 0, Envelope::pluck(0.012), 0.25f));
    }
}

void getItem(Mix& m) {
    const std::vector<std::pair<double, int>> up = {{72, 1}, {76, 1}, {79, 1}, {84, 1}, {88, 1}, {91, 1}, {96, 3}};
    m.melody(0, 0.055, up, pulse(0.25, Envelope::held(0.6, 0.002, 0.03), 0.35f), 0.008);
    m.melody(0, 0.055, {{60, 3}, {67, 3}, {72, 3}}, triangle(Envelope::held(0.8), 0.35f), 0.01);
}

void win1(Mix& m) {
    // Bright and quick in C major: a leap up, a turn, and a long shining top note.
    const double step = 0.15;
    Voice lead = pulse(0.5, Envelope::held(0.7), 0.3f);
    m.melody(0, step, {{72, 1}, {76, 1}, {79, 1}, {84, 2}, {79, 1}, {84, 1}, {88, 3}, {86, 1}, {88, 1}, {91, 4}}, lead);
    Voice second = pulse(0.25, Envelope::held(0.55), 0.14f);
    m.melody(0, step, {{64, 1}, {67, 1}, {72, 1}, {76, 2}, {72, 1}, {76, 1}, {79, 3}, {77, 1}, {79, 1}, {84, 4}}, second);
    Voice bass = triangle(Envelope::held(0.9), 0.45f);
    m.melody(0, step, {{48, 2}, {55, 2}, {53, 2}, {55, 2}, {48, 2}, {52, 2}, {55, 2}, {48, 2}}, bass);
    for (int i = 0; i < 16; i += 2) m.add(i * step, 0.06, noise(10000, 0, Envelope::pluck(0.02), 0.12f));
}

void win2(Mix& m) {
    // A march in F major with dotted steps, ending on a trill and a held chord.
    const double step = 0.115;
    Voice lead = pulse(0.5, Envelope::held(0.7), 0.3f);
    m.melody(0, step, {{65, 3}, {65, 1}, {69, 2}, {72, 2}, {70, 3}, {69, 1}, {67, 2}, {72, 2}, {74, 1}, {72, 1}, {74, 1}, {72, 1}, {77, 4}}, lead);
    Voice bass = triangle(Envelope::held(0.9), 0.45f);
    m.melody(0, step, {{41, 4}, {48, 4}, {46, 4}, {48, 4}, {41, 4}}, bass);
    Voice chord = pulse(0.25, Envelope::held(0.6, 0.004, 0.15), 0.13f);
    m.melody(16 * step, step, {{69, 4}}, chord);
    m.melody(16 * step, step, {{72, 4}}, chord);
    for (int i = 0; i < 16; i += 4) {
        m.add(i * step, 0.08, noise(7000, 0, Envelope::pluck(0.03), 0.15f));
        m.add((i + 3) * step, 0.05, noise(11000, 0, Envelope::pluck(0.015), 0.1f));
    }
}

void gameover1(Mix& m) {
    // A slow fall in A minor that settles on a wavering low note.
    const double step = 0.22;
    Voice lead = pulse(0.5, Envelope::held(0.65, 0.01, 0.08), 0.3f);
    m.melody(0, step, {{76, 2}, {74, 1}, {72, 1}, {71, 2}, {67, 2}}, lead);
    Voice last = lead;
    last.hz = noteHz(69);
    last.vibratoHz = 5;
    last.vibratoDepth = 0.3;
    last.env = Envelope::held(0.65, 0.01, 0.5);
    m.add(8 * step, 4 * step, last);
    Voice bass = triangle(Envelope::held(0.85, 0.01, 0.1), 0.45f);
    m.melody(0, step, {{57, 4}, {53, 4}, {45, 4}}, bass);
}

void gameover2(Mix& m) {
    // D minor, each note bending down as it fades: a tired, sinking line.
    const double step = 0.19;
    double t = 0;
    for (auto [note, steps] : std::vector<std::pair<double, int>>{{69, 2}, {65, 2}, {67, 2}, {64, 2}, {62, 5}}) {
        Voice v = pulse(0.25, Envelope::held(0.7, 0.01, steps > 2 ? 0.4 : 0.06), 0.32f);
        v.hz = noteHz(note);
        v.endHz = noteHz(note - (steps > 2 ? 1.5 : 0.4));
        m.add(t, steps * step - 0.02, v);
        t += steps * step;
    }
    Voice bass = triangle(Envelope::held(0.85, 0.01, 0.2), 0.45f);
    m.melody(0, step, {{50, 4}, {46, 4}, {38, 5}}, bass);
}

struct Cue {
    std::function<void(Mix&)> build;
    float level;  // share of the full peak: steady or frequent sounds sit lower
};

const std::map<std::string, Cue>& cues() {
    static const std::map<std::string, Cue> table = {
        {"shoot", {shoot, 0.8f}},
        {"dead", {dead, 1.0f}},
        {"get_shooted", {getShooted, 0.8f}},
        {"game_begin", {gameBegin, 0.9f}},
        {"moving", {moving, 0.45f}},
        {"counting", {counting, 0.6f}},
        {"main_house", {mainHouse, 1.0f}},
        {"item_show", {itemShow, 0.7f}},
        {"object_shooted", {objectShooted, 0.8f}},
        {"get_item", {getItem, 0.8f}},
        {"gameover1", {gameover1, 0.9f}},
        {"win1", {win1, 0.9f}},
        {"gameover2", {gameover2, 0.9f}},
        {"win2", {win2, 0.9f}},
    };
    return table;
}

}  // namespace

namespace Synth {

std::vector<float> samples(const std::string& name) {
    auto it = cues().find(name);
    if (it == cues().end()) return {};
    Mix mix(name, false);
    it->second.build(mix);
    return mix.finish(it->second.level);
}

std::size_t frames(const std::string& name) {
    auto it = cues().find(name);
    if (it == cues().end()) return 0;
    Mix mix(name, true);
    it->second.build(mix);
    return mix.frames();
}

AudioClipRef make(const std::string& name) {
    return std::make_shared<const AudioClip>(name, kRate, frames(name), [name] { return samples(name); });
}

std::vector<std::string> cueNames() {
    std::vector<std::string> out;
    for (const auto& entry : cues()) out.push_back(entry.first);
    return out;
}

}  // namespace Synth
