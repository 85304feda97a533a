#pragma once
#include "engine/physics/Rigidbody.h"

namespace Trellan {

class RigidbodyExtension {
public:
    // Stops the body: linear and angular velocity to zero.
    static void ResetVelocity(engine::Rigidbody& rigidbody) {
        rigidbody.velocity = engine::Vector3(0.f);
        rigidbody.angularVelocity = engine::Vector3(0.f);
    }
};

} // namespace Trellan
