#pragma once
// A bullet released by a cylinder or thrown by an ammo box: inert (collider off)
// until released, then the player collects it by touch into a free magazine slot.
#include <memory>

#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"

namespace engine {
class Collider;
class MeshRenderer;
class MaterialAsset;
class ParticleBurst;
class TrailRenderer;
class WorldText;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

// A bullet look per power: power p uses entry (p - 1) mod the list's length.
struct BulletMaterials {
    std::shared_ptr<engine::MaterialAsset> Material1;
    std::shared_ptr<engine::MaterialAsset> Material2;
};

class CollectableRuloBullet : public engine::Component {
public:

    // Set on the template.
    engine::Collider* _boxCollider = nullptr; // disabled on the template
    engine::TrailRenderer* _trailRenderer = nullptr;
    engine::ParticleBurst* _poofParticle = nullptr;
    engine::GameObject* _bulletTMPObj = nullptr;
    engine::WorldText* _bulletTMP = nullptr;
    engine::MeshRenderer* _renderer = nullptr;

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    engine::GameObject* BulletTMPObj() const { return _bulletTMPObj; }
    float Power() const { return _power; }
    bool Active() const { return _active; }
    bool IsCollected() const { return _isCollected; }

    void SetPower(int val, const BulletMaterials& m);
    // Released: label shows the power, collectable from now on.
    void Activate();

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Collect();

    float _power = 0;
    bool _active = false;
    bool _isCollected = false;
    engine::Sequence _bulletCollectTween;
};

// The material pair for a power in a template's list; null when the list is empty.
const BulletMaterials* MaterialsForPower(const std::vector<BulletMaterials>& list, int power);

} // namespace Game
