#pragma once
// Number helpers with the rounding and comparison rules the game relies on.
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Math.h"

namespace Trellan {

class FloatExtension {
public:
    static float Abs(float value) { return std::fabs(value); }
    static float Floor(float value) { return std::floor(value); }
    static float Ceil(float value) { return std::ceil(value); }
    static float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    // Exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), unlike the money text.
    static float Round(float value) {
        const float down = std::floor(value);
        const float diff = value - down;
        if (diff < 0.5f) return down;
        if (diff > 0.5f) return down + 1.f;
        return std::fmod(down, 2.f) == 0.f ? down : down + 1.f;
    }
    // Largest / smallest of values; the receiver takes no part. 0 when empty.
    static float Max(float self, std::span<const float> values);
    static float Min(float self, std::span<const float> values);
    // Equal within a millionth of the larger magnitude, or within 8 of the smallest
    // positive (denormal) float near zero.
    static bool Approximately(float value, float b) {
        const float tolerance = std::fmax(1e-6f * std::fmax(std::fabs(value), std::fabs(b)),
                                          8.f * std::numeric_limits<float>::denorm_min());
        return std::fabs(b - value) < tolerance;
    }
    static engine::Vector3 ToVector3(float value) { return engine::Vector3(value); }
};

class Vector2Extension {
public:
    static engine::Vector2 Swap(const engine::Vector2& v) { return {v.y, v.x}; }
};

} // namespace Trellan
