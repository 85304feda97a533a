#pragma once
// Collider shapes attached to scene objects. A collider takes part in physics while
// it is enabled on an active object: it registers with the runtime's PhysicsWorld on
// enable and leaves it on disable (which also ends its trigger overlaps, see
// PhysicsWorld.h). Sizes are local; the world shape follows the object's position,
// rotation and lossy scale.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/WatchedBool.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component, private TransformListener {
protected:
    // Subclasses call this when a size changes, so the world recomputes the shape.
    void Touch();

public:
    ~Collider() override;

    // Triggers report overlaps instead of blocking.
    WatchedBool<Collider, &Collider::Touch> isTrigger{*this};

    // The rigid body on this object or its nearest ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World shape and bounds from the current transform.
    WorldShape worldShape() const;
    Bounds bounds() const { return shapes::Aabb(worldShape()); }
    // The collider's point nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const { return shapes::ClosestPoint(worldShape(), point); }
    bool registered() const { return world_ != nullptr; }

    // Conveniences for trigger handlers, which mostly ask about the other object.
    const std::string& tag() const { return gameObject().tag(); }
    bool CompareTag(std::string_view t) const { return gameObject().CompareTag(t); }
    template <class T>
    T* GetComponent() const {
        return gameObject().GetComponent<T>();
    }

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;
    virtual WorldShape ComputeShape(const Transform& t) const = 0;

private:
    friend class PhysicsWorld;
    void OnTransformChanged(Transform&) override;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    uint32_t id_ = 0;
    uint32_t version_ = 0;
    Rigidbody* body_ = nullptr;    // cached by the world while registered
    uint32_t firstPair_ = ~0u;     // the first of its overlapping pairs in the world's list (~0u: none)
    Collider* bodyPrev_ = nullptr; // on body_'s list of colliders
    Collider* bodyNext_ = nullptr;
};

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    const Vector3& size() const { return size_; }
    void SetCenter(const Vector3& c) { center_ = c, Touch(); }
    void SetSize(const Vector3& s) { size_ = s, Touch(); }

protected:
    WorldShape ComputeShape(const Transform& t) const override;

private:
    Vector3 center_{0};
    Vector3 size_{1};
};

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    float radius() const { return radius_; }
    void SetCenter(const Vector3& c) { center_ = c, Touch(); }
    void SetRadius(float r) { radius_ = r, Touch(); }

protected:
    WorldShape ComputeShape(const Transform& t) const override;

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
};

// Height includes both caps; direction 0 = X, 1 = Y, 2 = Z (local axes).
class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetCenter(const Vector3& c) { center_ = c, Touch(); }
    void SetRadius(float r) { radius_ = r, Touch(); }
    void SetHeight(float h) { height_ = h, Touch(); }
    void SetDirection(int d) { direction_ = d, Touch(); }

protected:
    WorldShape ComputeShape(const Transform& t) const override;

private:
    Vector3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

} // namespace engine
