/*
 * Turns named designs into clips of float samples. A design's build function adds voices to a Mix,
 * which sums them, and finish then fades and scales the sum. The same build function runs on a dry
 * mix for the length and on a real one for the samples, so a voice must reserve its span and draw
 * its random numbers before the dry check. Every lookup shares one design table, which setDesigns
 * replaces whole.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kPeak = 0.85f;  // the loudest sample of a clip at full level
constexpr double kTwoPi = 6.283185307179586;

// The step of a pulse wave smoothed over one sample on each side (a polynomial band-limited step),
// which keeps high notes from folding back into harsh low whistles at this sample rate.
double blep(double t, double dt) {
    // Here t is the phase since the step and dt the phase one sample advances. Just after the step
    // the result runs from -1 up to 0, just before it from 0 up to 1, so a wave jumping from -1 to
    // 1 meets at 0 from both sides.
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
    // The fall's phase is counted from duty and wrapped: with duty 0.25 and phase 0.1 it is -0.15,
    // which becomes 0.85.
    double fall = phase - duty;
    if (fall < 0) fall += 1;
    s -= blep(fall, inc);
    return s;
}

std::map<std::string, Synth::Design>& designs() {
    static std::map<std::string, Synth::Design> table;
    return table;
}

const Synth::Design* designOf(const std::string& name) {
    auto it = designs().find(name);
    return it == designs().end() ? nullptr : &it->second;
}

std::vector<float> render(const std::string& name, const Synth::Design& design) {
    Synth::Mix mix(name, false);
    design.build(mix);
    return mix.finish(design.level);
}

}  // namespace

namespace Synth {

// Hashes the name with 32-bit FNV-1a. A state of 0 would stay 0 through every shift and XOR in
// next(), so 1 takes its place.
CueRandom::CueRandom(const std::string& seed) {
    state_ = 2166136261u;
    for (char c : seed) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 16777619u;
    if (state_ == 0) state_ = 1;
}

std::uint32_t CueRandom::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

Envelope Envelope::pluck(double fall, double release) {
    Envelope e;
    e.attack = 0.002;
    e.expDecay = fall;
    e.release = release;
    return e;
}

Envelope Envelope::held(double sustain, double attack, double release) {
    Envelope e;
    e.attack = attack;
    e.decay = 0.06;
    e.sustain = sustain;
    e.release = release;
    return e;
}

double Envelope::at(double t, double length) const {
    if (t < 0 || t >= length) return 0;
    double a = 1;
    if (t < attack) a = t / attack;
    else if (expDecay > 0) a = std::exp(-(t - attack) / expDecay);
    else if (t < attack + decay) a = 1 - (1 - sustain) * (t - attack) / decay;
    else a = sustain;
    // The release scales whatever level the earlier stages gave: with sustain 0.8, release 0.04
    // and length 0.5, t = 0.48 leaves 0.02 and gives 0.4. A stage of length 0 never has its branch
    // taken, so nothing divides by 0.
    double left = length - t;
    if (left < release) a *= left / release;
    return a;
}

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

NoiseVoice noise(double rate, double endRate, Envelope env, float gain, bool metallic) {
    NoiseVoice n;
    n.rate = rate;
    n.endRate = endRate;
    n.env = env;
    n.gain = gain;
    n.metallic = metallic;
    return n;
}

double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Mix::add(double start, double length, const Voice& v) {
    std::size_t first = reserve(start, length);
    if (dry_) return;
    int n = static_cast<int>(length * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The sweep moves by equal ratios in equal times: from 880 to 220 Hz the halfway pitch is
        // 440.
        double hz = v.endHz > 0 ? v.hz * std::pow(v.endHz / v.hz, t / length) : v.hz;
        if (v.vibratoDepth > 0) hz *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t) / 12.0);
        double inc = hz / kRate;
        // Phase is summed step by step rather than taken from t * hz, so the wave stays continuous
        // while the pitch moves.
        phase += inc;
        phase -= std::floor(phase);
        double s = v.wave == Wave::Pulse ? pulseSample(phase, inc, v.duty) : 4.0 * std::fabs(phase - 0.5) - 1.0;
        samples_[first + i] += static_cast<float>(s * v.env.at(t, length) * v.gain);
    }
}

void Mix::add(double start, double length, const NoiseVoice& v) {
    std::size_t first = reserve(start, length);
    // Drawn before the dry check, or the design's later draws would differ between the two passes.
    // The range leaves out 0, a state the register could never leave.
    std::uint16_t reg = static_cast<std::uint16_t>(1 + random.next() % 0x7FFF);
    if (dry_) return;
    int n = static_cast<int>(length * kRate);
    double clock = 0, out = 1;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double rate = v.endRate > 0 ? v.rate * std::pow(v.endRate / v.rate, t / length) : v.rate;
        clock += rate / kRate;
        // A rate above kRate steps the register several times within one sample, and only the last
        // output is heard.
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

void Mix::melody(double start, double step, const std::vector<std::pair<double, int>>& notes, Voice v, double gap) {
    double t = start;
    for (auto [note, steps] : notes) {
        // The gap shortens the sound, not the beat: 2 steps of 0.125 s with a gap of 0.02 sound
        // for 0.23 s, and the next note starts after 0.25 s.
        double length = steps * step;
        if (note >= 0) {
            v.hz = noteHz(note);
            add(t, std::max(0.01, length - gap), v);
        }
        t += length;
    }
}

std::vector<float> Mix::finish(float level) {
    int fade = std::min<int>(static_cast<int>(samples_.size()), kRate / 200);
    for (int i = 0; i < fade; ++i) samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / fade;
    float peak = 0;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    // A silent mix is left as it is, since scaling it would divide by 0.
    if (peak > 0)
        for (float& s : samples_) s *= kPeak * level / peak;
    return std::move(samples_);
}

std::size_t Mix::reserve(double start, double length) {
    // Gives an index, as a later resize may move the buffer. The length is cut to whole samples
    // just as in the add loops, so their writes stay inside the span.
    std::size_t first = static_cast<std::size_t>(start * kRate);
    std::size_t end = first + static_cast<std::size_t>(length * kRate);
    end_ = std::max(end_, end);
    if (!dry_ && samples_.size() < end) samples_.resize(end, 0.0f);
    return first;
}

void setDesigns(std::map<std::string, Design> table) { designs() = std::move(table); }

std::vector<float> samples(const std::string& name) {
    const Design* design = designOf(name);
    return design ? render(name, *design) : std::vector<float>{};
}

std::size_t frames(const std::string& name) {
    const Design* design = designOf(name);
    if (!design) return 0;
    Mix mix(name, true);
    design->build(mix);
    return mix.frames();
}

// The maker keeps its own copy of the design, so that the samples made later (perhaps on the sound
// device's thread) come from the design the length was measured from.
AudioClipRef make(const std::string& name) {
    const Design* design = designOf(name);
    if (!design) return std::make_shared<const AudioClip>(name, kRate, 0, [] { return std::vector<float>{}; });
    return std::make_shared<const AudioClip>(name, kRate, frames(name), [name, d = *design] { return render(name, d); });
}

std::vector<std::string> cueNames() {
    std::vector<std::string> out;
    for (const auto& entry : designs()) out.push_back(entry.first);
    return out;
}

}  // namespace Synth
