#include "platform/random.h"

#include <random>

namespace {
// mt19937_64 and our own mapping give the same numbers on every standard library.
std::mt19937_64 g_gen(20261223);
}

namespace Random {
void seed(std::uint64_t s) { g_gen.seed(s); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(g_gen() % span));
}

float Range(float minInclusive, float maxInclusive) {
    // 24 random bits over [0, 1], so that both ends can come up.
    float u = static_cast<float>(g_gen() >> 40) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * u;
}
}  // namespace Random
