#include "game/world/platforms/RotatingPlatform.h"

#include "engine/core/Transform.h"

namespace Game {

void CenteredRotatingPlatform::Update() {
    for (const auto& p : _parents)
        if (engine::GameObject* anchor = p.Get()) anchor->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
}

// Facing world forward with the world up is no rotation at all.
void RotatingPlatformForwardForcer::LateUpdate() { transform().SetRotation(engine::Quaternion(1, 0, 0, 0)); }

} // namespace Game
