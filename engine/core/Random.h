#pragma once
// One seedable source for every random draw in the game, so a headless run with a
// given seed is repeatable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    static std::mt19937& Engine();
    // Integer in [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
};

} // namespace engine
