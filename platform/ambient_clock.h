// The clock that ambient animators playing the same loop in step idle by: a map's water is a
// thousand tiles made in one frame, and each would advance exactly as the others do. The clock
// keeps their time once and, when the frame changes, writes each one's picture and nothing else,
// so that a ripple costs a sprite name a tile rather than a thousand advances.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/animation.h"

class AmbientClock {
public:
    // A clock for `first`, an ambient animator just advanced at scene time `now`.
    AmbientClock(Animator& first, double now);

    // Whether `a`, just advanced at `now`, would from now on show what this clock's animators
    // show: the same loop at the same point, advanced at the same time.
    bool keepsStepWith(const Animator& a, double now) const;
    void add(Animator& a);
    // `a`'s object is gone: its place stays empty until `closeUp`.
    void remove(Animator& a);
    // `a` was switched off or on. While none is off, an advance need not look at the animators.
    void switched(const Animator& a) { a.enabled() ? --off_ : ++off_; }

    double due() const { return due_; }        // the scene time its frame next changes
    float elapsed() const { return elapsed_; }  // its animators' time in their loop
    // Advances the animators by the time since the last advance and writes the picture they now
    // show. One switched off is not advanced, as it would not advance itself: it leaves the clock
    // with its own time and is put in `strays`, to go on by another.
    void advance(double now, std::vector<Animator*>& strays);
    // Closes up the places of gone animators; whether any animator is left.
    bool closeUp();

private:
    void leave(Animator& a, SpriteRenderer* renderer) const;

    Animator::State loop_;  // the first state of each animator: the one that always plays
    float elapsed_;         // its time when last advanced
    double advancedAt_, due_;
    int shown_;             // the frame each animator with a renderer shows
    std::size_t off_ = 0;   // how many of the animators are switched off
    // The animators are not read while they idle here (their time is the clock's, and each
    // renderer shows `shown_`): an advance only writes their renderers.
    struct Member {
        Animator* animator;
        SpriteRenderer* renderer;  // the animator's, once found
    };
    std::vector<Member> members_;
};
