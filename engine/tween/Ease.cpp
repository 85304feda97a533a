/*
 * Turns progress t into an eased value with closed formulas that run from 0 to 1. EaseValue
 * selects the formula and fills in defaults for the tunable curves, whose bounce and elastic
 * shapes come from the helpers. In forms mirror Out forms, and InOut forms join two half-size
 * copies at t = 0.5. Progress is not clamped in general: Linear returns t as it is.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Four arcs of one parabola, each shifted to its own centre and raised so that neighbours meet at
// 1. For t = 0.5 the second arc applies: t becomes about -0.04545 and the result is 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Decaying sine that ends at 1; a is the amplitude, p the period in progress units.
float OutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    // The decaying term is still about 0.001 in size here, so the end is set exactly.
    if (t >= 1) return 1;
    // Shifts the sine so the curve starts at 0; a = 1 and p = 0.3 give s = 0.075. asin needs a to
    // be at least 1, which EaseValue ensures.
    float s = p / (2 * kPi) * std::asin(1 / a);
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

float InElastic(float t, float a, float p) { return 1 - OutElastic(1 - t, a, p); }
} // namespace

float EaseValue(Ease ease, float t, float param, float period) {
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The halves mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = 1 - t; return 1 - u * u * u * u; }
    case Ease::InOutQuart: { float u = 1 - t; return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u; }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1 - t; return 1 - u * u * u * u * u; }
    case Ease::InOutQuint: { float u = 1 - t; return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u; }
    // Without the guard t = 0 would give 2^-10, a small jump at the start.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    // The max keeps the root from becoming NaN when t lies outside the range.
    case Ease::InCirc: return 1 - std::sqrt(std::max(0.f, 1 - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(std::max(0.f, 1 - 4 * t * t))) / 2
                        : (std::sqrt(std::max(0.f, 1 - (2 - 2 * t) * (2 - 2 * t))) + 1) / 2;
    case Ease::InBack: {
        // Only a negative param picks the default; 0 is a real setting and reduces the curve to t
        // cubed.
        float s = param < 0 ? kBackOvershoot : param;
        return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
        float s = param < 0 ? kBackOvershoot : param, u = t - 1;
        return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
        float s = (param < 0 ? kBackOvershoot : param) * 1.525f;
        if (t < 0.5f) { float u = 2 * t; return u * u * ((s + 1) * u - s) / 2; }
        float u = 2 * t - 2;
        return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    // The first half plays the bounce backwards: t = 0.25 gives (1 - 0.765625) / 2, about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic: {
        // Smaller amplitudes, negative ones included, are raised to 1 to stay within asin's
        // domain.
        float a = param < 1 ? 1 : param;
        if (ease == Ease::InOutElastic) {
            float p = period > 0 ? period : 0.45f;
            // Each half is a full elastic squeezed into half the time, so its period halves.
            return t < 0.5f ? InElastic(2 * t, a, p) / 2 : (1 + OutElastic(2 * t - 1, a, p)) / 2;
        }
        // A period of zero or less picks the default, which also avoids dividing by zero.
        float p = period > 0 ? period : 0.3f;
        return ease == Ease::InElastic ? InElastic(t, a, p) : OutElastic(t, a, p);
    }
    }
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's number, so the order must follow Ease. The unsigned cast lets one
    // comparison reject negative values too.
    static const char* const names[] = {
        "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic",
        "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint", "InExpo",
        "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBack", "OutBack", "InOutBack", "InBounce",
        "OutBounce", "InOutBounce", "InElastic", "OutElastic", "InOutElastic"};
    auto i = static_cast<unsigned>(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

} // namespace engine
