// Moving the focus between the buttons of a menu with keys and gamepads: Tab goes in reading order
// (top to bottom, then left to right), arrows go to the nearest button on that side.
#pragma once
#include <vector>

#include "platform/math.h"

class GameObject;

namespace FocusNavigation {
// The buttons that can take the focus: those keys may reach (UISystem::reachable) within the panel
// that holds the focus (when one does), in reading order.
std::vector<GameObject*> candidates();
// The button the focus starts on: the first marked focusFirst, else the first in reading order.
GameObject* first(const std::vector<GameObject*>& candidates);
// The next (or previous) one after `from` in reading order, wrapping; the first when `from` is none.
GameObject* next(GameObject* from, bool backwards);
// The nearest one in `direction` (a unit step: right (1, 0), up (0, 1), …) from `from`; `from`
// itself when there is none that way, the first when `from` is none.
GameObject* toward(GameObject* from, Vec2 direction);
}  // namespace FocusNavigation
