#pragma once
// A solid contact as the collision relay sees it: the other body's collider,
// object, transform and body, the relative speed, and the first contact point.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Trellan {

struct Collision {
    engine::Collider* collider = nullptr;
    engine::GameObject* gameObject = nullptr;
    engine::Transform* transform = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
    engine::Vector3 relativeVelocity{0};
    engine::Vector3 point{0};
    engine::Vector3 normal{0, 1, 0};
};

} // namespace Trellan
