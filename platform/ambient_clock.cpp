/*
 * Runs a group of animators on one shared elapsed time. Animators that pass keepsStepWith can be
 * added, and advance then moves the time and writes their sprites. Each animator stores its index
 * in members_, so removal only blanks a slot, and closing the gaps rewrites the indexes.
 */
#include "platform/ambient_clock.h"

#include "platform/sprite.h"

AmbientClock::AmbientClock(Animator& first, double now)
    : loop_(first.states_[0]), elapsed_(first.elapsed_), advancedAt_(now),
      due_(now + loop_.secondsToNextFrame(elapsed_)), shown_(loop_.frames.empty() ? -1 : loop_.frameAt(elapsed_)) {
    add(first);
}

bool AmbientClock::keepsStepWith(const Animator& a, double now) const {
    const Animator::State& s = a.states_[0];
    // The times must be exactly equal: equal floats fed equal steps stay equal, while nearly equal
    // ones could change frame apart.
    return advancedAt_ == now && a.elapsed_ == elapsed_ && s.fps == loop_.fps && s.loop == loop_.loop &&
           s.frames == loop_.frames;
}

void AmbientClock::add(Animator& a) {
    a.clock_ = this;
    a.clockAt_ = members_.size();
    members_.push_back({&a, a.renderer_});
    if (!a.enabled()) ++off_;
}

void AmbientClock::remove(Animator& a) {
    members_[a.clockAt_] = {nullptr, nullptr};
    if (!a.enabled()) --off_;
    a.clock_ = nullptr;
}

void AmbientClock::leave(Animator& a, SpriteRenderer* renderer) const {
    a.clock_ = nullptr;
    // The animator's own time stood still while it was a member, so it takes over the clock's.
    a.elapsed_ = elapsed_;
    a.renderer_ = renderer;
}

void AmbientClock::advance(double now, std::vector<Animator*>& strays) {
    // Runs before the time moves, so strays leave with the time of the last advance. With members
    // A, B (off) and C, B goes to strays and C moves from slot 2 to 1.
    if (off_ > 0) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            Member m = members_[i];
            if (!m.animator) continue;  // gone
            if (!m.animator->enabled()) {
                leave(*m.animator, m.renderer);
                strays.push_back(m.animator);
                continue;
            }
            m.animator->clockAt_ = kept;
            members_[kept++] = m;
        }
        members_.resize(kept);
        off_ = 0;
    }
    // The sum each animator's own advance would make, by the same float arithmetic.
    elapsed_ += static_cast<float>(now - advancedAt_);
    advancedAt_ = now;
    due_ = now + loop_.secondsToNextFrame(elapsed_);
    if (loop_.frames.empty()) return;
    int f = loop_.frameAt(elapsed_);
    const std::string& picture = loop_.frames[static_cast<std::size_t>(f)];
    for (Member& m : members_) {
        bool showsLast = m.renderer != nullptr;
        // A renderer may come after the animator: it is looked for at each change until found.
        if (!showsLast && m.animator) m.renderer = m.animator->gameObject()->GetComponent<SpriteRenderer>();
        // A renderer found just now needs the picture even when the frame is unchanged.
        if (m.renderer && (f != shown_ || !showsLast)) m.renderer->sprite = picture;
    }
    shown_ = f;
}

bool AmbientClock::closeUp() {
    std::size_t kept = 0;
    for (const Member& m : members_) {
        if (!m.animator) continue;
        // kept never passes the slot being read, so no unread member is overwritten.
        m.animator->clockAt_ = kept;
        members_[kept++] = m;
    }
    members_.resize(kept);
    return kept > 0;
}
