/*
 * Passes frame time and its settings to and from the one Engine object, keeping no copy here.
 */
#include "platform/time.h"

#include "platform/engine.h"

namespace Time {
float deltaTime() { return Engine::get().deltaTime; }
float unscaledDeltaTime() { return Engine::get().unscaledDeltaTime; }
double time() { return Engine::get().gameTime; }
float timeScale() { return Engine::get().timeScale; }
// A negative scale is stored as 0, so time can stop but not reverse.
void setTimeScale(float s) { Engine::get().timeScale = s < 0 ? 0 : s; }
int targetFrameRate() { return Engine::get().targetFrameRate; }
void setTargetFrameRate(int fps) { Engine::get().targetFrameRate = fps; }
long frameCount() { return Engine::get().frameCount; }
}  // namespace Time
