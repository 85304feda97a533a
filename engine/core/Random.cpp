#include "engine/core/Random.h"

#include <cmath>

namespace engine {

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(min));
    // Multiply-shift with rejection of the short tail (Lemire), all in integers.
    uint64_t m = uint64_t(Next()) * span;
    if (uint32_t(m) < span) {
        const uint32_t threshold = uint32_t(-span) % span;
        while (uint32_t(m) < threshold) m = uint64_t(Next()) * span;
    }
    return int(int64_t(min) + int64_t(m >> 32));
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    const float r = min + (max - min) * Value();
    return r < max ? r : std::nextafter(max, min); // rounding can land on max
}

} // namespace engine
