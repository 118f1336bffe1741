/*
 * Keeps held directions in press order; pressing a source again moves it to the end.
 */
#include "platform/sdl/held_directions.h"

void HeldDirections::press(int source, const std::string& direction) {
    release(source);
    held_.emplace_back(source, direction);
}

void HeldDirections::release(int source) {
    std::erase_if(held_, [&](const std::pair<int, std::string>& h) { return h.first == source; });
}
