#pragma once
// The random source of one runtime (rt.Service<Random>()), so a headless run with a
// given seed is repeatable and two runtimes never share draws.
//
// Every draw is worked out here from the generator's raw 32-bit output rather than
// through the standard distributions: their algorithms differ between standard
// libraries, the generator's output does not, so a seed gives the same game over
// libstdc++ and libc++ on any CPU.
#include <cstdint>
#include <random>

#include "engine/core/Runtime.h"

namespace engine {

class Random : public RuntimeService {
public:
    static constexpr uint32_t kDefaultSeed = 20261226u;

    Random() : gen_(kDefaultSeed) {}
    explicit Random(uint32_t seed) : gen_(seed) {}
    explicit Random(Runtime&) : Random() {}

    void Seed(uint32_t seed) { gen_.seed(seed); }
    // The generator's next raw output.
    uint32_t Next() { return uint32_t(gen_()); }
    // Integer in [min, maxExclusive), unbiased; returns min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float in [min, max); min when the range is empty.
    float Range(float min, float max);
    // Float in [0, 1): 24 random bits, so the answer is never 1.
    float Value() { return float(Next() >> 8) * (1.f / 16777216.f); }

private:
    std::mt19937 gen_;
};

} // namespace engine
