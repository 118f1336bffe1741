#include "menus/swipe.h"

#include "menus/level_pick_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

void Swipe::Update() {
    const auto& touches = Engine::get().ui().touches();
    if (touches.empty()) return;
    const Touch& t = touches.front();
    if (t.phase == Touch::Phase::Began) {
        firstPressPos = t.position;
        touchtime = Time::time();
        finger_ = t.fingerId;
        tracking_ = true;
    }
    if (t.phase != Touch::Phase::Ended) return;
    // A touch that began and ended within one frame (a tap, or a key pressing a button) was never
    // seen beginning: measured from an older start it would pass for a long swipe.
    bool seenBeginning = tracking_ && finger_ == t.fingerId;
    tracking_ = false;
    if (!seenBeginning) return;
    secondPressPos = t.position;
    currentSwipe = (secondPressPos - firstPressPos).normalized();
    // Frame times are floats that add up a hair over their nominal sum: a touch of exactly 0.2 s
    // must not pass for a longer one.
    if (Time::time() - touchtime <= 0.2 + 1e-6) return;
    bool level = currentSwipe.y > -0.5f && currentSwipe.y < 0.5f;
    if (currentSwipe.x < 0 && level) {
        Debug::Log("left swipe");
        if (LevelPickManager::instance) LevelPickManager::instance->OnNext();
        return;
    }
    if (currentSwipe.x > 0 && level) {
        Debug::Log("right swipe");
        if (LevelPickManager::instance) LevelPickManager::instance->OnPrevious();
    }
}
