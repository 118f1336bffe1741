/*
 * Sound, overlay and address services, with the current output, address handler and clip cache
 * held as program-wide state. Clips are synthesized on first request, then shared by name, and a
 * source passes them to the installed output. With no output, a source still keeps its timing and
 * history; with no handler, an address goes to the log.
 */
#include <algorithm>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/overlay.h"
#include "platform/url.h"

// ---------------------------------------------------------------- audio

namespace {
AudioOutput* g_output = nullptr;
std::function<void(const std::string&)> g_urlHandler;
}  // namespace

namespace Audio {
// The pointer is borrowed, so the output must outlive its use here or be reset to null.
void setOutput(AudioOutput* out) { g_output = out; }
AudioOutput* output() { return g_output; }
}  // namespace Audio

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volume) {
    if (!clip) return;
    double now = Engine::get().realTime;
    // A shorter clip can't cut the busy time: 3 s started at 10 gives 13, and 1 s started at 11
    // leaves it at 13.
    busyUntil_ = std::max(busyUntil_, now + clip->length());
    played_.push_back(clip->name);
    // Keeps the latest 256 names, dropping the oldest.
    if (played_.size() > 256) played_.erase(played_.begin());
    if (g_output) g_output->play(clip, volume);
}

bool AudioSource::isPlaying() const { return Engine::get().realTime < busyUntil_; }

// ---------------------------------------------------------------- overlay

bool Overlay::enabled = false;

Overlay Overlay::collect(Vec3 cameraPosition) {
    Overlay o;
    o.camera_ = cameraPosition;
    for (GameObject* obj : Engine::get().objects()) {
        if (!obj->activeInHierarchy()) continue;
        for (auto& c : obj->components())
            if (auto* d = dynamic_cast<OverlayDrawer*>(c.get())) d->OnDrawOverlay(o);
    }
    return o;
}

// ---------------------------------------------------------------- addresses

namespace Application {
void OpenURL(const std::string& address) {
    if (g_urlHandler) g_urlHandler(address);
    else Debug::Log("Open address: " + address);
}
void setUrlHandler(std::function<void(const std::string&)> handler) { g_urlHandler = std::move(handler); }
}  // namespace Application

// ---------------------------------------------------------------- clips

#include <map>
#include <mutex>

#include "platform/synth.h"

namespace Audio {
AudioClipRef clip(const std::string& name) {
    // Holds a reference to each clip until the program ends.
    static std::map<std::string, AudioClipRef> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto c = std::make_shared<AudioClip>(Synth::make(name));
    c->name = name;
    cache[name] = c;
    return c;
}
}  // namespace Audio
