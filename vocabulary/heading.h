// A tank's heading: the direction names "UP", "DOWN", "LEFT", "RIGHT" and their world vectors,
// with y growing upwards. The heading fields stay strings; an empty name or any other text is no
// heading at all.
#pragma once
#include <cmath>
#include <string>

#include "platform/math.h"

namespace Heading {
inline const std::string Up = "UP";
inline const std::string Down = "DOWN";
inline const std::string Left = "LEFT";
inline const std::string Right = "RIGHT";

// The unit vector of a direction name; (0, 0) for any other name, the empty one included.
inline Vec2 unit(const std::string& name) {
    if (name == Up) return {0, 1};
    if (name == Down) return {0, -1};
    if (name == Right) return {1, 0};
    if (name == Left) return {-1, 0};
    return {0, 0};
}
inline bool isHeading(const std::string& name) { return name == Up || name == Down || name == Left || name == Right; }

// The direction name of the axis a vector leans to most; a tie goes to the vertical.
inline const std::string& nameOf(Vec2 v) {
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? Right : Left;
    return v.y > 0 ? Up : Down;
}
}  // namespace Heading
