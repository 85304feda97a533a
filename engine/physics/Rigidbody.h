#pragma once
// A body moved by the physics step. Dynamic bodies integrate gravity, forces and
// velocities on each fixed step and rest on the world's ground plane; kinematic
// bodies are moved by their transforms (or MovePosition) and only take part in
// trigger detection. Velocities are world space, angular velocity in radians/s.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    Vector3 velocity{0};
    Vector3 angularVelocity{0};
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = kFreezeNone;
    // Ground contact: share of the normal speed kept on a bounce, and Coulomb friction.
    float bounciness = 0.3f;
    float friction = 0.6f;

    // Force/Acceleration act over the next step; Impulse/VelocityChange act at once.
    // Kinematic bodies ignore forces.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Push away from `position`, falling off linearly to nothing at `radius` (a radius
    // of 0 pushes at full strength at any distance); `upwardsModifier` lowers the
    // apparent centre of the explosion, which lifts the body.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    Vector3 position() const;
    void ResetVelocity() {
        velocity = Vector3(0);
        angularVelocity = Vector3(0);
    }
    // True while the last step found the body resting on or bouncing off the ground.
    bool grounded() const { return grounded_; }

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    Vector3 force_{0};   // accumulated acceleration for the next step
    Vector3 torque_{0};  // accumulated angular acceleration for the next step
    float lowest_ = 0;   // lowest point of its solid colliders this step
    bool hasSolid_ = false;
    bool grounded_ = false;
    int slot_ = -1;
    PhysicsWorld* world_ = nullptr;
    Collider* colliders_ = nullptr; // the registered colliders that have it as their body
};

} // namespace engine
