/*
 * Re-reads the lock flag at start and on each update, then sets picture, number colour, size and
 * place to match, so a flag set later still shows; a button without an Animator looks open.
 */
#include "menus/level_button_look.h"

#include "platform/animation.h"
#include "platform/ui.h"

void LevelButtonLook::apply() {
    auto* anim = gameObject()->GetComponent<Animator>();
    bool locked = anim && anim->GetBool("islock");
    if (auto* img = gameObject()->GetComponent<Image>()) img->sprite = locked ? lockedSprite : openSprite;
    if (auto* label = gameObject()->GetComponentInChildren<Text>()) {
        label->color = locked ? lockedNumber : openNumber;
        label->fontSize = locked ? lockedSize : openSize;
        Vec2 at = locked ? lockedPlace : openPlace;
        label->transform().setLocalPosition({at.x, at.y, 0});
    }
}
