/*
 * Polls the tank on every update, copying its position and drawn state to the mark.
 */
#include "player/tank_mark.h"

#include "platform/sprite.h"

void TankMark::Update() {
    auto* mine = gameObject()->GetComponent<SpriteRenderer>();
    auto* body = tank ? tank->GetComponent<SpriteRenderer>() : nullptr;
    if (!tank || !body) {
        if (mine) mine->SetEnabled(false);
        return;
    }
    Vec3 p = tank->transform().position();
    // The offset is added along world axes, so turning the tank does not swing it round.
    transform().setPosition({p.x + offset.x, p.y + offset.y, 0});
    if (mine) mine->SetEnabled(body->enabled());
}
