#pragma once
// Small stateless helpers shared by every subsystem: the short money text and a
// few vector, angle and index helpers.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Trellan {

class GameUtilities {
public:
    // Short text for an amount of any currency: "9999", "12.3K", "1,500K", "12.3M",
    // "1,235M". Uses Culture::Current() for the separators.
    static std::string ChangeMoneyFormat(float money);

    // start + (end - start) * percent / 100.
    static engine::Vector3 GetPointBetweenTwoVector(const engine::Vector3& start, const engine::Vector3& end,
                                                    float percent);
    // There is no navigation mesh in this engine, so no point is ever reachable:
    // answers false with result (0, 0, 0), as after a search that found nothing.
    static bool RandomPoint(const engine::Vector3& center, float range, engine::Vector3& result);
    // Maps an angle in 0..360 to -180..180.
    static float RotationGlitch(float value);
    // Clamps an angle read as 0..360 into [from, to] around zero (from is negative).
    static float ClampAngle(float angle, float from, float to);
    static bool CheckIndexInRange(int index, int listCount) { return index >= 0 && index < listCount; }
    // total * percentage / 100, truncated toward zero.
    static int GetPercentage(int total, int percentage);

    // Re-parents obj under parent (null: the scene root) keeping its world pose,
    // then puts it at the world origin with no world rotation.
    static void SetTransformZero(engine::Transform& obj, engine::Transform* parent);
    // True when the world positions are at most val apart.
    static bool GetInDistance(const engine::Transform& first, const engine::Transform& second, float val);
};

} // namespace Trellan
