#pragma once
// Collider shapes attached to scene objects. A collider takes part in physics while
// it is enabled on an active object: it registers with the runtime's PhysicsWorld on
// enable and leaves it on disable (which also ends its trigger overlaps, see
// PhysicsWorld.h). Sizes are local; the world shape follows the object's position,
// rotation and lossy scale.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    // Triggers report overlaps instead of blocking.
    bool isTrigger = false;

    // The rigid body on this object or its nearest ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World shape and bounds from the current transform.
    WorldShape worldShape() const;
    Bounds bounds() const { return shapes::Aabb(worldShape()); }
    // The collider's point nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const { return shapes::ClosestPoint(worldShape(), point); }
    bool registered() const { return world_ != nullptr; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;
    virtual WorldShape ComputeShape(const Transform& t) const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    uint32_t id_ = 0;
    Rigidbody* body_ = nullptr; // cached by the world while registered
};

class BoxCollider : public Collider {
public:
    Vector3 center{0};
    Vector3 size{1};

protected:
    WorldShape ComputeShape(const Transform& t) const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;

protected:
    WorldShape ComputeShape(const Transform& t) const override;
};

// Height includes both caps; direction 0 = X, 1 = Y, 2 = Z (local axes).
class CapsuleCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

protected:
    WorldShape ComputeShape(const Transform& t) const override;
};

} // namespace engine
