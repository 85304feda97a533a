#pragma once
// What the pickups' and boxes' templates share; each kind's builder stands beside
// its component.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Scene;
class Transform;
} // namespace engine

namespace Game {
struct BulletMaterials;
class CollectableRuloBullet;
} // namespace Game

namespace Game::parts {

// The bullets' looks by power, warm to hot; one set shared by every template.
const std::vector<BulletMaterials>& SharedBulletLooks();
// A bullet that waits (collider off, model hidden) until released or thrown.
CollectableRuloBullet* AddWaitingBullet(engine::Scene& s, engine::Transform* parent, engine::Vector3 localPos,
                                        int power);

} // namespace Game::parts
