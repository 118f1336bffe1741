// The game's one random generator, seeded once so that a seed and an input repeat a run exactly.
#pragma once
#include <cstdint>

namespace Random {
void seed(std::uint64_t s);
int Range(int minInclusive, int maxExclusive);    // [min, max); min when the range is empty
float Range(float minInclusive, float maxInclusive);  // [min, max], both ends included
}  // namespace Random
