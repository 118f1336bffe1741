// Places many small images in one larger one: rows ("shelves") of images sorted by height, each
// image with a border of `padding` pixels of its own.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/game_area.h"

struct ImageSize {
    int w = 0, h = 0;
};

struct AtlasLayout {
    int width = 0, height = 0;
    std::vector<PixelRect> places;  // where each image's own pixels go, in the order of the sizes given
};

namespace Atlas {
// A layout no side of which exceeds `maxSide`; nothing, with a reason, when the images do not fit.
std::optional<AtlasLayout> pack(const std::vector<ImageSize>& sizes, int padding, int maxSide, std::string* error = nullptr);
}  // namespace Atlas
