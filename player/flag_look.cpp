/*
 * Picks the image's sprite from the animator's flag on each update; without either component
 * nothing changes.
 */
#include "player/flag_look.h"

#include "platform/animation.h"
#include "platform/ui.h"

void FlagLook::Update() {
    auto* a = gameObject()->GetComponent<Animator>();
    auto* img = gameObject()->GetComponent<Image>();
    if (!a || !img) return;
    img->sprite = a->GetBool(flag) ? spriteOn : spriteOff;
}
