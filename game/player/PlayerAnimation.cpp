/*
 * Drives a body's animator: shots play at a speed set beforehand, and other clips start through
 * triggers. An evolve signal turns the object once, and the end of that turn asks the player for
 * its next state, which moves it on from Evolve. The animator is looked up in Start; until then,
 * or when the object has none, the animator calls do nothing.
 */
#include "game/player/PlayerAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerManager.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/shell/GameManager.h"

namespace Game {

using namespace Trellan;

PlayerAnimation::PlayerAnimation()
    : _speedHash(engine::Animator::StringToHash("FireSpeed")), _shootHash(engine::Animator::StringToHash("Shoot")) {}

void PlayerAnimation::Construct(engine::di::SignalBus& signalBus, PlayerManager& playerManager,
                                Trellan::GameManager& gameManager) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _playerManager = &playerManager;
    _gameManager = &gameManager;
    // Subscribed until OnDestroy, so disabling the component does not silence it.
    _subs.Add<OnPlayerEvolveStateSignal>(this, &PlayerAnimation::OnEvolve);
}

void PlayerAnimation::OnDestroy() { _subs.Clear(); }

void PlayerAnimation::Start() {
    _animator = gameObject().GetComponent<engine::Animator>();
    if (_animator) _animator->SetFloat(_speedHash, 0);
}

void PlayerAnimation::Trigger(std::string_view name) {
    if (!_animator) return;
    RunnerUtilities::ResetAllAnimatorTriggers(*_animator);
    _animator->SetTrigger(name);
}

void PlayerAnimation::SetLayerWeight(int layer, float weight) {
    if (_animator && layer < _animator->layerCount()) _animator->SetLayerWeight(layer, weight);
}

void PlayerAnimation::Shoot() {
    if (!_animator) return;
    _animator->Play(_shootHash, -1, 0.f);
    // The speed is read here, so a changed value reaches the animator with the next shot.
    _animator->SetFloat(_speedHash, _shootSpeed);
}

void PlayerAnimation::SetAnimationFireRate(float value) {
    // A zero divisor would send the animator an infinite speed.
    _shootSpeed = _fireSpeedDivisionValue != 0 ? value / _fireSpeedDivisionValue : 0;
}

void PlayerAnimation::OnEvolve() {
    // A signal during the spin is ignored: another relative 360 degrees from a half-turned body
    // would not end at the original facing.
    if (animationTween.IsActive()) return;
    animationTween = engine::Tweens::LocalRotate(transform(), {0, 360.f, 0}, 0.25f, engine::RotateMode::FastBeyond360)
                         .SetRelative()
                         .SetEase(engine::Ease::Linear)
                         .SetLink(this)
                         .OnComplete([this] {
                             PlayerBase* player = _playerManager ? _playerManager->Player() : nullptr;
                             if (!player) return;
                             const bool inPlay = _gameManager && _gameManager->GetState() == GameState::Game;
                             player->ChangeState(inPlay ? PlayerStates::Move : PlayerStates::Idle);
                         });
}

void StickmanAnimation::SetRunSpeed(float movementSpeed) {
    // With the divisor at 3.6, a movement speed of 3.6 gives 1 and 7.2 gives 2.
    if (Animator()) Animator()->SetFloat("RunSpeed", movementSpeed / _speedDivisionValue);
}

} // namespace Game
