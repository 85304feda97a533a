/*
 * Edits a transform's position, rotation or scale, whole or one axis at a time. Position and
 * rotation go through small helpers that choose the local or world accessors from isLocal, so a
 * value is read and written back in the same space. Single-axis position and scale edits keep the
 * other two components, while single-axis rotations are built as Euler vectors with zeros
 * elsewhere and passed to the whole-vector methods.
 */
#include "kit/common/TransformExtension.h"

#include "engine/core/Transform.h"

namespace Trellan {
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
Vector3 Position(const Transform& t, bool isLocal) { return isLocal ? t.localPosition() : t.position(); }
// Has to be given the same isLocal as the Position() call that supplied p; mixing them would store
// a world position as a local one, or the reverse.
void PutPosition(Transform& t, const Vector3& p, bool isLocal) {
    if (isLocal) t.SetLocalPosition(p);
    else t.SetPosition(p);
}
Quaternion Rotation(const Transform& t, bool isLocal) { return isLocal ? t.localRotation() : t.rotation(); }
void PutRotation(Transform& t, const Quaternion& q, bool isLocal) {
    if (isLocal) t.SetLocalRotation(q);
    else t.SetRotation(q);
}
// Axis is 0 for x, 1 for y and 2 for z. Adding 2 on axis 1 to (1, 5, 3) writes back (1, 7, 3).
void AddPositionAxis(Transform& t, int axis, float value, bool isLocal) {
    Vector3 p = Position(t, isLocal);
    p[axis] += value;
    PutPosition(t, p, isLocal);
}
void SetPositionAxis(Transform& t, int axis, float value, bool isLocal) {
    Vector3 p = Position(t, isLocal);
    p[axis] = value;
    PutPosition(t, p, isLocal);
}
// Gives a vector that is zero except on one axis: Axis(1, 30) is (0, 30, 0).
Vector3 Axis(int axis, float value) {
    Vector3 v(0.f);
    v[axis] = value;
    return v;
}
void AddScaleAxis(Transform& t, int axis, float value) {
    Vector3 s = t.localScale();
    // The value is added, not multiplied: 0.5 on a scale of 2 gives 2.5.
    s[axis] += value;
    t.SetLocalScale(s);
}
void SetScaleAxis(Transform& t, int axis, float value) {
    Vector3 s = t.localScale();
    s[axis] = value;
    t.SetLocalScale(s);
}
} // namespace

void TransformExtension::AddPosition(Transform& t, const Vector3& position, bool isLocal) {
    PutPosition(t, Position(t, isLocal) + position, isLocal);
}
void TransformExtension::AddPositionX(Transform& t, float value, bool isLocal) { AddPositionAxis(t, 0, value, isLocal); }
void TransformExtension::AddPositionY(Transform& t, float value, bool isLocal) { AddPositionAxis(t, 1, value, isLocal); }
void TransformExtension::AddPositionZ(Transform& t, float value, bool isLocal) { AddPositionAxis(t, 2, value, isLocal); }
void TransformExtension::SetPosition(Transform& t, const Vector3& position, bool isLocal) {
    PutPosition(t, position, isLocal);
}
void TransformExtension::SetPositionX(Transform& t, float value, bool isLocal) { SetPositionAxis(t, 0, value, isLocal); }
void TransformExtension::SetPositionY(Transform& t, float value, bool isLocal) { SetPositionAxis(t, 1, value, isLocal); }
void TransformExtension::SetPositionZ(Transform& t, float value, bool isLocal) { SetPositionAxis(t, 2, value, isLocal); }

void TransformExtension::AddRotation(Transform& t, const Vector3& rotation, bool isLocal) {
    // The new turn stands on the right of the product, so it is applied in the object's own frame
    // even when the world rotation is read and written. Swapping the factors would turn about the
    // parent's or the world's axes instead.
    PutRotation(t, Rotation(t, isLocal) * engine::math::Euler(rotation), isLocal);
}
void TransformExtension::AddRotationX(Transform& t, float value, bool isLocal) { AddRotation(t, Axis(0, value), isLocal); }
void TransformExtension::AddRotationY(Transform& t, float value, bool isLocal) { AddRotation(t, Axis(1, value), isLocal); }
void TransformExtension::AddRotationZ(Transform& t, float value, bool isLocal) { AddRotation(t, Axis(2, value), isLocal); }
void TransformExtension::SetRotation(Transform& t, const Vector3& rotation, bool isLocal) {
    PutRotation(t, engine::math::Euler(rotation), isLocal);
}
// Nothing is read from the current rotation, unlike SetPositionX, which keeps y and z.
void TransformExtension::SetRotationX(Transform& t, float value, bool isLocal) { SetRotation(t, Axis(0, value), isLocal); }
void TransformExtension::SetRotationY(Transform& t, float value, bool isLocal) { SetRotation(t, Axis(1, value), isLocal); }
void TransformExtension::SetRotationZ(Transform& t, float value, bool isLocal) { SetRotation(t, Axis(2, value), isLocal); }
// Passes the angles to the transform's own Euler setters, where SetRotation builds a quaternion
// first.
void TransformExtension::SetEulerAngle(Transform& t, const Vector3& eulerAngle, bool isLocal) {
    if (isLocal) t.SetLocalEulerAngles(eulerAngle);
    else t.SetEulerAngles(eulerAngle);
}

void TransformExtension::AddScale(Transform& t, const Vector3& scale) { t.SetLocalScale(t.localScale() + scale); }
void TransformExtension::AddScaleX(Transform& t, float value) { AddScaleAxis(t, 0, value); }
void TransformExtension::AddScaleY(Transform& t, float value) { AddScaleAxis(t, 1, value); }
void TransformExtension::AddScaleZ(Transform& t, float value) { AddScaleAxis(t, 2, value); }
void TransformExtension::SetScale(Transform& t, const Vector3& scale) { t.SetLocalScale(scale); }
void TransformExtension::SetScaleX(Transform& t, float value) { SetScaleAxis(t, 0, value); }
void TransformExtension::SetScaleY(Transform& t, float value) { SetScaleAxis(t, 1, value); }
void TransformExtension::SetScaleZ(Transform& t, float value) { SetScaleAxis(t, 2, value); }

} // namespace Trellan
