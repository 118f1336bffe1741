// Frame time, game time, time scale and the frame-rate target.
#pragma once

namespace Time {
float deltaTime();          // real seconds of this frame times the time scale (fixed step inside FixedUpdate)
float unscaledDeltaTime();  // real seconds of this frame
double time();              // game time: the sum of scaled frame times
float timeScale();
void setTimeScale(float s);
int targetFrameRate();
void setTargetFrameRate(int fps);
long frameCount();          // frames since the run began, counting from 1
}  // namespace Time
