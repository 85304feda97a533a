/*
 * Registers a body with the physics world while it is enabled and turns pushes into motion. Force
 * and torque share one helper that either adds to a pending sum, kept for the world's next step,
 * or changes the velocity at once. Explosions go through AddForce, so its kinematic test covers
 * them too.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(this);
}

void Rigidbody::OnEnable() { gameObject().scene().runtime().Service<PhysicsWorld>().Register(this); }

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(this);
}

// Reads the new flag, so isKinematic must be set before the call.
void Rigidbody::KinematicChanged() {
    if (isKinematic) {
        // What a step would have cleared on a kinematic body.
        force_ = torque_ = Vector3(0);
        grounded_ = false;
    }
    if (world_) world_->KinematicChanged(*this);
}

namespace {
// Force and Acceleration gather into the next step; Impulse and VelocityChange act now.
void Apply(Vector3& pending, Vector3& velocity, const Vector3& v, ForceMode mode, float mass) {
    // A mass of zero or less makes Force and Impulse do nothing, while the other two modes ignore
    // mass.
    float invMass = mass > 0 ? 1.f / mass : 0.f;
    switch (mode) {
    case ForceMode::Force: pending += v * invMass; break;
    case ForceMode::Acceleration: pending += v; break;
    case ForceMode::Impulse: velocity += v * invMass; break;
    case ForceMode::VelocityChange: velocity += v; break;
    }
}
} // namespace

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!isKinematic) Apply(force_, velocity, f, mode, mass);
}

// A unit inertia per unit mass: enough for tumbling debris.
void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!isKinematic) Apply(torque_, angularVelocity, t, mode, mass);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    Vector3 body = transform().position();
    // Only the direction uses the lowered origin; falloff uses the real distance. With the body 3
    // to the side, modifier 4, radius 6 and force 100, the direction is (0.6, 0.8, 0), the falloff
    // 0.5 and the push (30, 40, 0).
    Vector3 origin = position - Vector3(0, upwardsModifier, 0);
    Vector3 d = body - origin;
    float dist = glm::length(body - position);
    if (radius > 0 && dist > radius) return;
    float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
    float len = glm::length(d);
    Vector3 dir = len > 1e-6f ? d / len : Vector3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quaternion& q) { transform().SetRotation(q); }
Vector3 Rigidbody::position() const { return transform().position(); }

} // namespace engine
