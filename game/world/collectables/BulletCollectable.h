#pragma once
// A single bullet on the road; its power (inherited from the bullet model) is set
// by the level record. Shots raise its power up to a cap; the player collects it by
// reaching its row on the road, whatever the lane.
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/Bullet.h"
#include "game/player/gun/IHit.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"

namespace engine {
class ParticleBurst;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

class CapacityGearPoint;

class BulletCollectable : public Bullet, public IProjectileTarget {
public:

    // Set on the template.
    engine::GameObject* _zeroBullet = nullptr; // shown at power 0 or less
    engine::ParticleBurst* _hitParticle = nullptr;

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    bool IsCollected() const { return _isCollected; }
    bool GetIsInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }
    void SetMaxBulletCount(float cap) { _maxBulletCount = cap; }
    float MaxBulletCount() const { return _maxBulletCount; }

    void Start() override;
    void OnEnable() override {}
    void Update() override;
    void AddPower(float val) override;
    void ActivateBullet() override;
    // A shot of `power`: raises the bullet's power, never lowers it.
    void Hit(float power);

    // Projectiles: one still on the road and interactable takes the shot's power.
    std::string_view HitTag() const override { return GlobalVariables::TagCollectableStatic; }
    bool CanTakeHit() const override { return !_isCollected && _isInteractable; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power); }

private:
    void Collect();
    void LandInSlot(engine::Ref<CapacityGearPoint> slot);

    float _startScale = 1;
    float _collectOffset = 2;
    float _maxBulletCount = 0; // the power cap, set on the template
    bool _isCollected = false;
    bool _isInteractable = true;
    engine::TweenHandle _scaleTween;
    engine::Sequence _bulletCollectTween;
    engine::Transform* _player = nullptr;
};

} // namespace Game

namespace Game {

class CollectableBulletSL final : public SaveableLevelObject {
public:
    float PowerValue = 0;
    std::string_view ClassName() const override { return "CollectableBulletSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
