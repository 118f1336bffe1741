// Audio: clips, and audio sources that play clips once and mix. Whether a source is playing is
// answered from the clips' lengths in real time, the same with and without a sound device, so that
// headless runs behave as windowed ones.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, -1 … 1
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// The sound device, when there is one (the front end installs it).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioClipRef& clip, float volume) = 0;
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
    bool isPlaying() const;
    // Clips started on this source, oldest first (tests read it).
    const std::vector<std::string>& played() const { return played_; }

private:
    double busyUntil_ = 0;  // real time at which the last sound of this source ends
    std::vector<std::string> played_;
};
