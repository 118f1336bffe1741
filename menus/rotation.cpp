#include "menus/rotation.h"

#include <cmath>

#include "platform/ui.h"

void Rotation::Start() { selfAnchor = gameObject()->uiRect(); }

void Rotation::Update() {
    targetRotation += 10;
    // The rectangle's angle counts counter-clockwise: a positive speed turns it clockwise. Whole
    // turns are dropped so that the angle stays exact however long the element spins.
    if (selfAnchor) selfAnchor->rotation = -std::fmod(targetRotation * speed, 360.0f);
}
