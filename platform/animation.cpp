#include "platform/animation.h"

#include <algorithm>
#include <limits>

#include "platform/ambient_clock.h"
#include "platform/sprite.h"

int Animator::State::frameAt(float elapsed) const {
    int n = static_cast<int>(frames.size());
    int f = static_cast<int>(elapsed * fps);
    return loop ? f % n : (f >= n ? n - 1 : f);
}

double Animator::State::secondsToNextFrame(float elapsed) const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    int n = static_cast<int>(frames.size());
    if (n <= 1 || fps <= 0) return kNever;
    int f = static_cast<int>(elapsed * fps);
    if (!loop && f >= n - 1) return kNever;
    // Never less than a microsecond, so that rounding cannot keep a frame due forever.
    return std::max(1e-6, (f + 1) / static_cast<double>(fps) - elapsed);
}

int Animator::numberOf(std::string_view name) {
    // A game names a handful of parameters: a short list searched in order.
    static std::vector<std::string> names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

bool Animator::Condition::holds(const Animator& a) const {
    for (const Term& t : terms_) {
        int v = t.isFlag ? static_cast<int>(valueOf(a.bools_, t.param)) : valueOf(a.ints_, t.param);
        if (v < t.lo || v > t.hi) return false;
    }
    return true;
}

int Animator::pick() const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].when.holds(*this)) return static_cast<int>(i);
    return -1;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const State& s = states_[current_];
    float len = s.frames.empty() || s.fps <= 0 ? 1.0f : static_cast<float>(s.frames.size()) / s.fps;
    return (clock_ ? clock_->elapsed() : elapsed_) / len;
}

void Animator::switched() {
    if (clock_) clock_->switched(*this);
}

void Animator::Advance(float dt) {
    if (!repick_ && current_ >= 0 && current_ == shownState_) {
        elapsed_ += dt;
        if (static_cast<int>(elapsed_ * shownFps_) == shownStep_) return;  // the same frame of the state
        show(states_[current_]);
        return;
    }
    int want = current_;
    if (repick_) {
        repick_ = false;
        want = pick();
    }
    if (want != current_) {
        current_ = want;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    if (current_ < 0) return;
    const State& s = states_[current_];
    if (s.frames.empty()) return;
    // Components stay with their object for its life, so the renderer is looked up once it exists.
    if (!renderer_) renderer_ = gameObject()->GetComponent<SpriteRenderer>();
    if (!renderer_) return;
    show(s);
}

void Animator::show(const State& s) {
    shownStep_ = static_cast<int>(elapsed_ * s.fps);
    shownFps_ = s.fps;
    int f = s.frameAt(elapsed_);
    if (current_ == shownState_ && f == shownFrame_) return;  // the picture already shows this frame
    shownState_ = current_;
    shownFrame_ = f;
    renderer_->sprite = s.frames[f];
}
