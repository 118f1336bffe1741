#include "platform/sdl/battle_pause.h"

#include "platform/animation.h"
#include "platform/controls.h"
#include "platform/scene.h"

namespace BattlePause {
bool pauseIfRunning() {
    // The pause button stands only in a battle, with its controls; its look's "isPause" flag
    // follows the game's pause both ways.
    GameObject* button = FindByName("PauseButton");
    if (!button) return false;
    if (const Animator* look = button->GetComponent<Animator>(); look && look->GetBool("isPause")) return false;
    return VirtualControls::press("PauseButton");
}
}  // namespace BattlePause
