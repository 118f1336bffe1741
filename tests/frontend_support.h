// Helpers of the front end's tests.
#pragma once
#include "platform/engine.h"
#include "platform/ui.h"

// A canvas over the whole game area, for the UI a test builds.
inline GameObject* canvas() {
    GameObject* c = CreateObject("Canvas");
    c->AddComponent<UIRect>()->fillScreen = true;
    return c;
}
