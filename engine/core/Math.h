/*
 * Gives the engine its vector, rotation and colour types, mostly as glm aliases, with small scalar
 * helpers beside them. Callers pass degrees: AngleAxis converts them to radians for glm, and Euler
 * multiplies three such turns into one quaternion, which ToEuler takes apart again. The functions
 * keep no state.
 */
#pragma once
// Math types and the one Euler convention used everywhere: angles in degrees,
// applied about Z, then X, then Y (q = qy * qx * qz).
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    // Takes 0xRRGGBB and ignores higher bits: 0xFF8000 gives r 1, g 128/255 (about 0.502) and b 0.
    static Color Hex(unsigned rgb, float a = 1.f) {
        return {float((rgb >> 16) & 0xff) / 255.f, float((rgb >> 8) & 0xff) / 255.f, float(rgb & 0xff) / 255.f, a};
    }
    Vector4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

// t is not clamped, so values outside 0 to 1 go past a or b.
inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {
constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

// The axis may have any length except zero, as it is normalized here.
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

inline Quaternion Euler(const Vector3& deg) {
    return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
}
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

// Angles in [0, 360), inverse of Euler().
Vector3 ToEuler(const Quaternion& q);

// Floor keeps negative input in range for a positive length: Repeat(-30, 360) is -30 + 360 = 330.
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance is a millionth of the larger magnitude; the tiny lower bound lets two zeros pass
// the strict comparison.
inline bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.17549435e-38f * 8);
}
} // namespace math
} // namespace engine
