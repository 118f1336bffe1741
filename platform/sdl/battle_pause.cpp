#include "platform/sdl/battle_pause.h"

#include "platform/animation.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace BattlePause {
bool pauseIfRunning() {
    // The pause button stands only in a battle, with its controls; its look's "isPause" flag
    // follows the game's pause both ways.
    GameObject* button = FindByName("PauseButton");
    if (!button) return false;
    if (const Animator* look = button->GetComponent<Animator>(); look && look->GetBool("isPause")) return false;
    // The press reaches the button in the frame's UI phase: a second call before it (the page and
    // the window both telling of one looking away) must not press again and resume.
    static long pressedInFrame = -1;
    long frame = Engine::get().frameCount;
    if (pressedInFrame == frame) return false;
    if (!VirtualControls::press("PauseButton")) return false;
    pressedInFrame = frame;
    return true;
}
}  // namespace BattlePause
