/*
 * Destroys its object once the animation reaches timeLive, or on the first Update without an
 * Animator.
 */
#include "vocabulary/explore_effect.h"

#include "platform/animation.h"

void exploreEffect::Start() { anim = gameObject()->GetComponent<Animator>(); }

void exploreEffect::Update() {
    float t = anim ? anim->normalizedTime() : timeLive;
    if (t >= timeLive) Destroy(gameObject());
}
