#pragma once
// The bodies' animation: shots, the fire-speed parameter the shooter sets, and the
// evolve spin that ends in Move (in play) or Idle.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "kit/shell/Signals.h"

namespace engine {
class Animator;
}
namespace Trellan {
class GameManager;
}

namespace Game {

class PlayerManager;

class PlayerAnimation : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, PlayerManager& playerManager, Trellan::GameManager& gameManager);
    void Start() override;
    void OnDestroy() override;

    engine::Animator* Animator() const { return _animator; }
    // Resets every trigger, then sets this one.
    void Trigger(std::string_view name);
    void SetLayerWeight(int layer, float weight);

    // Plays "Shoot" from its start at the shot speed.
    void Shoot();
    // The shooter writes the shot speed whenever its specs change.
    void SetShootSpeed(float speed) { _shootSpeed = speed; }
    float ShootSpeed() const { return _shootSpeed; }
    float FireSpeedDivisionValue() const { return _fireSpeedDivisionValue; }
    void SetFireSpeedDivisionValue(float v) { _fireSpeedDivisionValue = v; }
    void SetAnimationFireRate(float value);
    bool Spinning() const { return animationTween.IsActive(); }

protected:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    PlayerManager* _playerManager = nullptr;
    Trellan::GameManager* _gameManager = nullptr;

private:
    void OnEvolve();

    engine::Animator* _animator = nullptr;
    const int _speedHash;
    const int _shootHash;
    float _fireSpeedDivisionValue = 1.f;
    float _shootSpeed = 1.f;
    engine::TweenHandle animationTween;

public:
    PlayerAnimation();
};

class HandAnimation : public PlayerAnimation {};

class StickmanAnimation : public PlayerAnimation {
public:
    void SetRunSpeed(float movementSpeed);

private:
    float _speedDivisionValue = 3.6f;
};

} // namespace Game
