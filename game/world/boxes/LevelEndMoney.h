#pragma once
// Money released by a broken money box or level-end block: it drops to the road and
// the player collects it by touch into the wallet.
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"

namespace engine {
class Collider;
class ParticleBurst;
class Rigidbody;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

class LevelEndMoney : public engine::Component {
public:
    static constexpr float kDropHeight = 0.15f, kDropTime = 0.85f, kCollectTime = 0.15f;

    // Set on the template: the touch collider, off until the money drops.
    engine::Collider* _collider = nullptr;

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    void Start() override;
    // The first value only; later calls of this form change nothing.
    void MoneyValueSet(float value);
    // Always sets the value, and takes `particle` as the collect effect.
    void MoneyValueSet(float value, engine::ParticleBurst* particle);
    // Its box is gone: the money falls to the road.
    void LevelEndObjectDestroyed();
    void OnTriggerEnter(engine::Collider& other) override;

    float RewardedMoney() const { return _rewardedMoney; }
    bool IsCollected() const { return _isCollected; }

private:
    void Collect();

    float _rewardedMoney = 0;
    engine::Rigidbody* _rigidbody = nullptr;
    bool _levelEndRewarded = false;
    bool _isCollected = false;
    engine::ParticleBurst* _moneyParticle = nullptr;
    engine::TweenHandle _moveTween, _scaleTween;
};

} // namespace Game
