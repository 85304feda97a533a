#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    // Normally OnDisable already left the world; this only guards odd teardown paths,
    // where the derived shape is gone and no event may be raised.
    if (world_) world_->Unregister(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_) return body_;
    return gameObject().GetComponentInParent<Rigidbody>();
}

WorldShape Collider::worldShape() const { return ComputeShape(transform()); }

// A new size or trigger flag: the world looks at the collider again on its next step.
void Collider::Touch() {
    ++version_;
    if (world_) world_->Changed(*this);
}

void Collider::OnTransformChanged(Transform&) {
    if (world_) world_->Changed(*this);
}

void Collider::OnEnable() { gameObject().scene().runtime().Service<PhysicsWorld>().Register(this); }

void Collider::OnDisable() {
    if (world_) world_->Unregister(this);
}

namespace {
float MaxAbs(const Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
} // namespace

WorldShape BoxCollider::ComputeShape(const Transform& t) const {
    return shapes::Box(t.TransformPoint(center_), t.rotation(), 0.5f * size_ * glm::abs(t.lossyScale()));
}

WorldShape SphereCollider::ComputeShape(const Transform& t) const {
    return shapes::Sphere(t.TransformPoint(center_), radius_ * MaxAbs(t.lossyScale()));
}

WorldShape CapsuleCollider::ComputeShape(const Transform& t) const {
    int d = std::clamp(direction_, 0, 2);
    Vector3 ls = glm::abs(t.lossyScale());
    Vector3 localAxis(0);
    localAxis[d] = 1;
    float radial = std::max(ls[(d + 1) % 3], ls[(d + 2) % 3]);
    float r = radius_ * radial;
    float halfCore = std::max(0.f, 0.5f * height_ * ls[d] - r);
    Vector3 c = t.TransformPoint(center_);
    Vector3 axis = t.rotation() * localAxis;
    return shapes::Capsule(c - axis * halfCore, c + axis * halfCore, r);
}

} // namespace engine
