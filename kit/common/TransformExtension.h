#pragma once
// One-line position, rotation and scale edits. isLocal picks the local or the world
// pose; rotations are Euler angles in degrees.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Trellan {

class TransformExtension {
public:
    static void AddPosition(engine::Transform& t, const engine::Vector3& position, bool isLocal);
    static void AddPositionX(engine::Transform& t, float value, bool isLocal);
    static void AddPositionY(engine::Transform& t, float value, bool isLocal);
    static void AddPositionZ(engine::Transform& t, float value, bool isLocal);
    static void SetPosition(engine::Transform& t, const engine::Vector3& position, bool isLocal);
    static void SetPositionX(engine::Transform& t, float value, bool isLocal);
    static void SetPositionY(engine::Transform& t, float value, bool isLocal);
    static void SetPositionZ(engine::Transform& t, float value, bool isLocal);

    // Turns about the object's own axes: rotation = rotation * Euler(rotation).
    static void AddRotation(engine::Transform& t, const engine::Vector3& rotation, bool isLocal);
    static void AddRotationX(engine::Transform& t, float value, bool isLocal);
    static void AddRotationY(engine::Transform& t, float value, bool isLocal);
    static void AddRotationZ(engine::Transform& t, float value, bool isLocal);
    static void SetRotation(engine::Transform& t, const engine::Vector3& rotation, bool isLocal);
    // The angles about the other two axes become 0.
    static void SetRotationX(engine::Transform& t, float value, bool isLocal);
    static void SetRotationY(engine::Transform& t, float value, bool isLocal);
    static void SetRotationZ(engine::Transform& t, float value, bool isLocal);
    static void SetEulerAngle(engine::Transform& t, const engine::Vector3& eulerAngle, bool isLocal);

    // Scale is always local.
    static void AddScale(engine::Transform& t, const engine::Vector3& scale);
    static void AddScaleX(engine::Transform& t, float value);
    static void AddScaleY(engine::Transform& t, float value);
    static void AddScaleZ(engine::Transform& t, float value);
    static void SetScale(engine::Transform& t, const engine::Vector3& scale);
    static void SetScaleX(engine::Transform& t, float value);
    static void SetScaleY(engine::Transform& t, float value);
    static void SetScaleZ(engine::Transform& t, float value);
};

} // namespace Trellan
