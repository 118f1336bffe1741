/*
 * Polls an animator flag at each update to pick the image's sprite.
 */
#include "player/flag_look.h"

#include "platform/animation.h"
#include "platform/ui.h"

void FlagLook::Update() {
    if (!animator_) animator_ = gameObject()->GetComponent<Animator>();
    if (!image_) image_ = gameObject()->GetComponent<Image>();
    // A part still missing is looked up again next update.
    if (!animator_ || !image_) return;
    image_->sprite = animator_->GetBool(flag) ? spriteOn : spriteOff;
}
