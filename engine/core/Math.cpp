/*
 * Recovers Euler angles in degrees from a quaternion by reading its rotation matrix, undoing
 * Euler() in Math.h.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine::math {

Vector3 ToEuler(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    float sx = -R(1, 2);
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With x at plus or minus 90 degrees, y and z turn about the same axis, so z becomes 0 and
        // y carries both.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0;
    }
    auto wrap = [](float rad) {
        float d = rad * Rad2Deg;
        d = Repeat(d, 360.f);
        if (d >= 359.9995f) d = 0;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

} // namespace engine::math
