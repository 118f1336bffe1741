// Audio: clips, and audio sources that play clips once and mix. Whether a source is playing is
// answered from the clips' lengths in real time, the same with and without a sound device, so that
// headless runs behave as windowed ones.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/scene.h"

// A sound. Its length is known from the start; its samples may be made only when first asked for,
// so that runs which play nothing (headless ones) never spend the time making them.
class AudioClip {
public:
    using Maker = std::function<std::vector<float>()>;
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // `make` must give exactly `frames` samples.
    AudioClip(std::string name, int sampleRate, std::size_t frames, Maker make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;
    int sampleRate = 22050;
    std::size_t frames() const { return frames_; }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames_) / sampleRate : 0; }
    // Mono, -1 … 1; made on the first call (from any thread, once).
    const std::vector<float>& samples() const;
    bool made() const { return made_; }

private:
    std::size_t frames_ = 0;
    mutable Maker make_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> made_{false};
    mutable std::vector<float> samples_;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// The sound device, when there is one (the front end installs it).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioClipRef& clip, float volume) = 0;
    // Every sound of the clip that plays (or waits to) fades out at once.
    virtual void stop(const AudioClipRef& clip) { (void)clip; }
};

namespace Audio {
void setOutput(AudioOutput* out);  // nullptr: silent
AudioOutput* output();
// The clip of a cue name, made once by the synthesizer and kept.
AudioClipRef clip(const std::string& name);
}  // namespace Audio

class AudioSource : public Component {
public:
    void PlayOneShot(const AudioClipRef& clip, float volume = 1.0f);
    // Fades out at once every sound of the clip (a tune that belongs to a screen being left).
    void Stop(const AudioClipRef& clip);
    bool isPlaying() const;
    // Clips started on this source, oldest first (tests read it).
    const std::vector<std::string>& played() const { return played_; }

private:
    double busyUntil_ = 0;  // real time at which the last sound of this source ends
    std::vector<std::string> played_;
};
