/*
 * Links clips, sources and the sound device. A clip built with a maker runs it at the first
 * samples() call and keeps the result. PlayOneShot notes the clip's end time and name before it
 * looks for an output, so isPlaying needs only the engine's clock.
 */
#include "platform/audio.h"

#include <algorithm>
#include <map>

#include "platform/engine.h"
#include "platform/synth.h"

namespace {
AudioOutput* g_output = nullptr;
}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name(std::move(name)), sampleRate(sampleRate), frames_(samples.size()), made_(true), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t frames, Maker make)
    : name(std::move(name)), sampleRate(sampleRate), frames_(frames), make_(std::move(make)) {}

const std::vector<float>& AudioClip::samples() const {
    // Callers on other threads wait here until the samples are there. Dropping the maker
    // afterwards frees what it captured.
    std::call_once(once_, [this] {
        if (!make_) return;
        samples_ = make_();
        make_ = nullptr;
        made_ = true;
    });
    return samples_;
}

namespace Audio {
void setOutput(AudioOutput* out) { g_output = out; }
AudioOutput* output() { return g_output; }

AudioClipRef clip(const std::string& name) {
    static std::map<std::string, AudioClipRef> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    AudioClipRef c = Synth::make(name);
    // A name with no design yet (asked before the game handed its designs over) is not kept, so
    // that it is made once the design is there.
    if (c->frames() > 0) cache[name] = c;
    return c;
}
}  // namespace Audio

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volume) {
    if (!clip) return;
    double now = Engine::get().realTime;
    // A short clip must not cut the time of a longer one: 3 s begun at 10 and 1 s begun at 11
    // leave 13, not 12.
    busyUntil_ = std::max(busyUntil_, now + clip->length());
    played_.push_back(clip->name);
    if (played_.size() > 256) played_.erase(played_.begin());
    if (g_output) g_output->play(clip, volume);
}

void AudioSource::Stop(const AudioClipRef& clip) {
    if (clip && g_output) g_output->stop(clip);
}

bool AudioSource::isPlaying() const { return Engine::get().realTime < busyUntil_; }
