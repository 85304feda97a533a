#pragma once
// The money box: shots take its hit points and, at zero, it breaks and drops its
// money; running into it knocks the player back once.
#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/components/Event.h"

namespace engine {
class Collider;
class ParticleBurst;
class WorldText;
namespace di {
class Container;
}
} // namespace engine

namespace Trellan {
class TriggerListener;
}

namespace Game {

class LevelEndMoney;

class CollectableGameBox : public engine::Component {
public:
    // Set on the template.
    LevelEndMoney* _levelEndMoney = nullptr;
    engine::WorldText* _countText = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;
    engine::ParticleBurst* _explodeCubeParticle = nullptr;
    engine::ParticleBurst* _collectMoneyParticle = nullptr;
    Trellan::TriggerListener* _triggerListener = nullptr; // the body, relays the player

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    void SetData(float health, float money) {
        _healtPoint = health;
        _money = money;
    }
    std::pair<float, float> GetData() const { return {_healtPoint, _money}; }
    float HealtPoint() const { return _healtPoint; }
    bool Broken() const { return _broken; }

    void Start() override;
    void OnDestroy() override;
    void RemoveObjectValue(float power, const engine::Vector3& point);

private:
    void OnBodyEnter(engine::Collider& other);

    float _healtPoint = 0;
    float _scaleMultiplier = 1.05f;
    float _duration = 0.2f;
    float _money = 5;
    bool _broken = false;
    engine::Vector3 _startScale{1};
    engine::Sequence _scaleTween;
    Trellan::EventLinks _eventLinks;
};

// The box's hit collider: projectiles that enter it damage the box.
class CollectableGameBoxCollision : public engine::Component {
public:
    CollectableGameBox* _collectableGameBox = nullptr;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Applies a projectile entering `hitCollider` to `apply(power, point)` and removes
// it; false when `other` is no projectile.
bool TakeProjectile(engine::Collider& other, const engine::Collider* hitCollider,
                    const std::function<void(float, const engine::Vector3&)>& apply);

// The short pulse boxes and blocks play when shot.
engine::Sequence PulseScale(engine::Transform& t, const engine::Vector3& startScale, float multiplier, float duration);

} // namespace Game

namespace Game {

class CollectableGameBoxSL final : public SaveableLevelObject {
public:
    float Health = 0;
    float Money = 0;
    std::string_view ClassName() const override { return "CollectableGameBoxSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
