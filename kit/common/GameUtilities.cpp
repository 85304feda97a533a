#include "kit/common/GameUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/Transform.h"
#include "kit/common/Culture.h"

namespace Trellan {
namespace {

// The digits of round(|v| * 10^decimals). The float is first written with seven
// significant digits and that decimal text is then rounded half away from zero, so
// 12.25 shows as 12.3 and 0.35 as 0.4, as a player reading the number expects
// (rounding the binary value itself would give 12.2 and 0.3).
std::string ScaledDigits(float v, int decimals) {
    if (v == 0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(double(v)));
    // buf is "d.dddddde+XX"
    std::string digits; // short enough for the small-string buffer: no allocation
    digits.push_back(buf[0]);
    digits.append(buf + 2, 6);
    const int exponent = std::atoi(buf + 9);
    const int lastDigitPower = exponent - 6 + decimals;
    if (lastDigitPower >= 0) {
        digits.append(size_t(lastDigitPower), '0');
        return digits;
    }
    const int drop = -lastDigitPower;
    if (drop > 7) return "0";
    const size_t keep = size_t(7 - drop);
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (digits.empty()) return roundUp ? "1" : "0";
    if (roundUp) {
        size_t i = keep;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
        else ++digits[i - 1];
    }
    return digits;
}

enum class Decimals { None, Optional, Fixed };

// Formats v with at most one decimal: "#,0" (None, grouped), "0.#" (Optional),
// "F0" (None, ungrouped), "F1" (Fixed).
std::string FormatNumber(float v, Decimals mode, bool grouped) {
    const Culture& c = Culture::Current();
    if (std::isnan(v)) return c.nanSymbol;
    if (std::isinf(v)) return v > 0 ? c.positiveInfinitySymbol : c.negativeInfinitySymbol;

    const int decimals = mode == Decimals::None ? 0 : 1;
    std::string digits = ScaledDigits(v, decimals);
    if (digits.size() <= size_t(decimals)) digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    const std::string whole = digits.substr(0, digits.size() - size_t(decimals));
    const std::string fraction = digits.substr(digits.size() - size_t(decimals));

    std::string out;
    // A value that rounds to zero shows no sign: "-0" on a label reads as a fault.
    if (std::signbit(v) && digits.find_first_not_of('0') != std::string::npos) out += c.negativeSign;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0) out += c.groupSeparator;
        out += whole[i];
    }
    if (mode == Decimals::Fixed || (mode == Decimals::Optional && fraction != "0")) {
        out += c.decimalSeparator;
        out += fraction;
    }
    return out;
}

} // namespace

std::string GameUtilities::ChangeMoneyFormat(float money) {
    if (money >= 100000000.f) return FormatNumber(money / 1000000.f, Decimals::None, true) + "M";
    if (money >= 10000000.f) return FormatNumber(money / 1000000.f, Decimals::Optional, false) + "M";
    if (money >= 100000.f) return FormatNumber(money / 1000.f, Decimals::None, true) + "K";
    if (money >= 10000.f) return FormatNumber(money / 1000.f, Decimals::Optional, false) + "K";
    if (std::fmod(money, 1.f) <= 0.f) return FormatNumber(money, Decimals::None, false);
    return FormatNumber(money, Decimals::Fixed, false);
}

engine::Vector3 GameUtilities::GetPointBetweenTwoVector(const engine::Vector3& start, const engine::Vector3& end,
                                                        float percent) {
    return start + (end - start) * percent / 100.f;
}

bool GameUtilities::RandomPoint(const engine::Vector3&, float, engine::Vector3& result) {
    result = engine::Vector3(0.f);
    return false;
}

float GameUtilities::RotationGlitch(float value) { return value > 180.f ? value - 360.f : value; }

float GameUtilities::ClampAngle(float angle, float from, float to) {
    if (angle < 0.f) angle += 360.f;
    if (angle > 180.f) return std::max(angle, from + 360.f);
    return std::min(angle, to);
}

int GameUtilities::GetPercentage(int total, int percentage) {
    // Wide enough that a large total cannot overflow; the answer saturates at the int range.
    const long long value = static_cast<long long>(total) * percentage / 100;
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void GameUtilities::SetTransformZero(engine::Transform& obj, engine::Transform* parent) {
    obj.SetParent(parent, true);
    obj.SetPositionAndRotation(engine::Vector3(0.f), engine::math::Identity());
}

bool GameUtilities::GetInDistance(const engine::Transform& first, const engine::Transform& second, float val) {
    return glm::distance(first.position(), second.position()) <= val;
}

} // namespace Trellan
