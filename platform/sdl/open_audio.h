// Opens SDL's default sound output in the format our mixer writes (float samples, 44.1 kHz asked,
// stereo asked; the device may give another rate or channel count, reported in `have`).
#pragma once
#include <SDL.h>

#include <string>

// The device (paused), or 0 with the reason in `failure`.
SDL_AudioDeviceID openMixerOutput(SDL_AudioCallback fill, void* userdata, SDL_AudioSpec& have, std::string& failure);
