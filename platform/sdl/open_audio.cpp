/*
 * Starts SDL's audio subsystem if needed and opens the default output; `fill` is not called until
 * the caller unpauses the device.
 */
#include "platform/sdl/open_audio.h"

SDL_AudioDeviceID openMixerOutput(SDL_AudioCallback fill, void* userdata, SDL_AudioSpec& have, std::string& failure) {
    failure.clear();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("no sound: ") + SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = userdata;
    // Only rate and channel count may differ, so `fill` can rely on float samples.
    SDL_AudioDeviceID dev =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dev == 0) failure = std::string("no sound device: ") + SDL_GetError();
    return dev;
}
