/*
 * Runs the player forward and turns bus signals and road contacts into state changes. ChangeState
 * stores the new state, and CheckState carries out its effect: a signal, a new speed or a jump
 * tween. Hand and Stickman listen for those signals on the same bus and answer with animation
 * triggers. The game's state and the hit and jump flags hold the forward run, while the
 * interaction flag blocks state changes. Construct has to come before OnEnable, because the
 * subscriptions need the bus it binds.
 */
#include "game/player/PlayerBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/GlobalVariables.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSwipe.h"
#include "game/player/gun/PlayerShooter.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/shell/GameManager.h"


namespace Game {

using namespace Trellan;
using engine::Tweens;
using engine::Vector3;

const char* ToString(PlayerStates s) {
    switch (s) {
    case PlayerStates::None: return "None";
    case PlayerStates::Idle: return "Idle";
    case PlayerStates::Move: return "Move";
    case PlayerStates::Mini: return "Mini";
    case PlayerStates::Obstacle: return "Obstacle";
    case PlayerStates::End: return "End";
    case PlayerStates::Slower: return "Slower";
    case PlayerStates::MiniEnd: return "MiniEnd";
    case PlayerStates::Evolve: return "Evolve";
    case PlayerStates::Revive: return "Revive";
    }
    return "?";
}

void PlayerBase::Construct(engine::di::SignalBus& signalBus, Trellan::GameManager& gameManager,
                           CameraManager& cameraManager, PlayerManager& playerManager) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _gameManager = &gameManager;
    _cameraManager = &cameraManager;
    _playerManager = &playerManager;
}

void PlayerBase::OnEnable() {
    // Enabling twice must not subscribe twice, or each signal would run its handler two times.
    if (!_subs.empty()) return;
    _subs.Add<OnLevelStartedSignal>(this, &PlayerBase::OnLevelStarted);
    _subs.Add<OnLevelCompletedSignal>(this, &PlayerBase::OnLevelEnded);
    _subs.Add<OnCalendarLevelCompletedSignal>(this, &PlayerBase::OnLevelEnded);
    _subs.Add<OnLevelFailedSignal>(this, &PlayerBase::OnLevelEnded);
    _subs.Add<GamePausedSignal>(this, &PlayerBase::OnGamePaused);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &PlayerBase::ResetPlayer);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &PlayerBase::ResetPlayer);
    _subs.Add<SROptionsLoadLevelSignal>(this, &PlayerBase::ResetPlayer);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &PlayerBase::ResetPlayerSROptions);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &PlayerBase::EnableObstacleInteractionAfterReload);
    _subs.Add<OnCalendarGameCompletedSignal>(this, &PlayerBase::OnCalendarGameCompleted);
}

void PlayerBase::OnDisable() { _subs.Clear(); }

void PlayerBase::Start() {
    _playerInput = gameObject().GetComponent<Game::PlayerInput>();
    _playerSwipe = gameObject().GetComponent<Game::PlayerSwipe>();
    // The gun rides as a child of the player.
    _playerShooter = gameObject().GetComponentInChildren<Game::PlayerShooter>(true);
    // The state therefore stays None, so the first Move or Idle request after Start counts as a
    // change.
    ChangeState(PlayerStates::Idle); // dropped: interaction is still off
    engine::Async::Delay(this, kCameraTargetDelay, [this] {
        if (_cameraManager) _cameraManager->SetTarget(&transform());
    });
    // The scene speed must be set before this line, since Move and Slower both work from this
    // product. A scene speed of 10 with a multiplier of 1.2 would give a default of 12.
    _defaultMovementSpeed = _movementSpeed * GlobalVariables::GameSpeedMultiplier;
    _obstacleInteraction = true;
}

void PlayerBase::Update() {
    // The run depends on the game's state, not the player's: entering Idle or Mini does not stop
    // it by itself.
    if (!_gameManager || _gameManager->GetState() != GameState::Game) return;
    // Both jumps write the position themselves, so the forward step would fight them.
    if (_isObstacleHit || _isJumping) return;
    transform().Translate(Vector3(0, 0, 1) * (_movementSpeed * runtime().time().deltaTime));
}

void PlayerBase::ChangeState(PlayerStates state) {
    if (state == _playerState || !_obstacleInteraction) return;
    // Stored before CheckState fires anything, so a handler that reads State or calls ChangeState
    // again already sees the new state.
    _playerState = state;
    CheckState();
}

void PlayerBase::CheckState() {
    switch (_playerState) {
    case PlayerStates::None:
    case PlayerStates::MiniEnd: break;
    case PlayerStates::Idle:
        if (_signalBus) _signalBus->Fire<OnPlayerIdleStateSignal>();
        break;
    case PlayerStates::Move:
        // Undoes a pause, a stop or a slowdown. A repeated Move request is dropped before it gets
        // here, so the state has to leave Move first for the speed to come back.
        _movementSpeed = _defaultMovementSpeed;
        if (_signalBus) _signalBus->Fire<OnPlayerMoveStateSignal>();
        break;
    case PlayerStates::Mini:
        if (_signalBus) {
            // Bodies change their animation on the first signal, before the mini-game's own signal
            // goes out.
            _signalBus->Fire<OnPlayerMiniStateSignal>();
            _signalBus->Fire<OnMiniGameEnterSignal>();
        }
        break;
    case PlayerStates::Obstacle: ObstacleHit(); break;
    case PlayerStates::End:
        if (_gameManager) _gameManager->GameCompleted(0);
        break;
    // Half of the default, not of the current speed, so repeated slowdowns do not add up: a
    // default of 12 always gives 6.
    case PlayerStates::Slower: _movementSpeed = _defaultMovementSpeed * 0.5f; break;
    case PlayerStates::Evolve:
        if (_signalBus) _signalBus->Fire<OnPlayerEvolveStateSignal>();
        break;
    case PlayerStates::Revive: Revive(); break;
    }
}

void PlayerBase::ObstacleHit() {
    _isObstacleHit = true;
    // A hit during an earlier knock-back keeps the height saved at the first one. Reading it again
    // in mid-air would make the player land above the road.
    if (_obstacleHitTween.IsActive()) _obstacleHitTween.Kill();
    else _y = transform().position().y;
    const Vector3 p = transform().position();
    _obstacleHitTween = Tweens::Jump(transform(), {p.x, _y, p.z - kObstacleBack}, kObstacleJumpPower, 1, kObstacleDuration)
                            .SetEase(engine::Ease::Linear)
                            .SetLink(this)
                            .OnComplete([this] {
                                if (_playerState != PlayerStates::None && _obstacleInteraction) {
                                    // Set directly to None, which has no effect in CheckState, so
                                    // no signal goes out and the next obstacle is again a change
                                    // of state. With interaction off the state stays put, but the
                                    // hit flag below is still cleared so the run can go on.
                                    _playerState = PlayerStates::None;
                                    CheckState();
                                }
                                _isObstacleHit = false;
                            });
}

void PlayerBase::Revive() {
    // As with the knock-back, a revive that interrupts another one reuses the saved landing
    // height.
    if (_jumpTween.IsActive()) _jumpTween.Kill();
    else _y = transform().position().y;
    const Vector3 p = transform().position();
    _jumpTween = Tweens::Jump(transform(), {p.x, _y, p.z - kReviveBack}, kReviveJumpPower, 1, kReviveDuration)
                     .SetEase(engine::Ease::Linear)
                     .SetLink(this)
                     .OnComplete([this] {
                         // Listeners hear that the revive is done before Move restores the speed
                         // and fires its own signal.
                         if (_signalBus) _signalBus->Fire<FeverReviveCompleteSignal>();
                         ChangeState(PlayerStates::Move);
                     });
}

void PlayerBase::JumpTo(const Vector3& target) {
    const Vector3 start = transform().position();
    // Time grows with the forward distance: a target 10 units ahead takes 1.5 seconds.
    const float duration = (target.z - start.z) * kJumpSecondsPerUnit;
    // An earlier jump is dropped first, so two of them cannot write the position in the same
    // frame.
    _jumpToSequence.Kill();
    if (!(duration > 0)) {
        // A target level with or behind the player: land there at once rather than
        // hold the run on a jump that never ends.
        Vector3 p = transform().position();
        transform().SetPosition({p.x, target.y, target.z});
        _isJumping = false;
        return;
    }
    _isJumping = true;
    engine::Transform* t = &transform();
    _jumpProgress = 0;
    auto jump = Tweens::To<float>([this] { return _jumpProgress; },
                                  [this, t, start, target](float k) {
                                      _jumpProgress = k;
                                      const Vector3 line = start + (target - start) * k;
                                      // A parabola that is zero at both ends and peaks halfway: k
                                      // = 0.25 lifts by 3, k = 0.5 by the full 4. It is added to
                                      // the straight line, so start and target may differ in
                                      // height.
                                      const float lift = kJumpHeight * 4.f * k * (1.f - k);
                                      // x is read afresh each step, which keeps sideways steering
                                      // during the jump.
                                      Vector3 p = t->position();
                                      t->SetPosition({p.x, line.y + lift, line.z});
                                  },
                                  1.f, duration)
                    .SetEase(engine::Ease::Linear)
                    .SetLink(t);
    _jumpToSequence = Tweens::NewSequence();
    _jumpToSequence.Append(jump).SetLink(this).OnComplete([this] { _isJumping = false; });
}

void PlayerBase::OnLevelStarted() { ChangeState(PlayerStates::Move); }
void PlayerBase::OnLevelEnded() { ChangeState(PlayerStates::Idle); }

void PlayerBase::OnGamePaused() {
    ChangeState(PlayerStates::Idle);
    // Idle leaves the speed alone, so the pause clears it here; the next Move brings the default
    // back.
    _movementSpeed = 0;
}

void PlayerBase::ResetPlayer() {
    ChangeState(PlayerStates::Idle);
    transform().SetPositionAndRotation(Vector3(0), engine::Quaternion(1, 0, 0, 0));
    _obstacleInteraction = true;
}

// Unlike ResetPlayer, this clears the speed and leaves the interaction flag to
// EnableObstacleInteractionAfterReload, which is subscribed to the same signal.
void PlayerBase::ResetPlayerSROptions() {
    ChangeState(PlayerStates::Idle);
    transform().SetPositionAndRotation(Vector3(0), engine::Quaternion(1, 0, 0, 0));
    _movementSpeed = 0;
}

void PlayerBase::EnableObstacleInteractionAfterReload() { _obstacleInteraction = true; }
// From here ChangeState drops its requests until a reset, a reload or EnableObstacleInteraction
// turns the flag on again.
void PlayerBase::OnCalendarGameCompleted() { _obstacleInteraction = false; }

// --- Hand ----------------------------------------------------------------------

void Hand::OnEnable() {
    PlayerBase::OnEnable();
    // The body keeps its own subscription list, with its own guard, because the base list is
    // already filled at this point.
    if (!Bus() || !_animationSubs.empty()) return;
    _animationSubs.Bind(*Bus());
    _animationSubs.Add<OnPlayerIdleStateSignal>(this, &Hand::OnIdle);
    // The level-end signals are heard directly as well, since ChangeState sends no idle signal
    // when the player is already idle or interaction is off.
    _animationSubs.Add<OnLevelCompletedSignal>(this, &Hand::OnIdle);
    _animationSubs.Add<OnCalendarLevelCompletedSignal>(this, &Hand::OnIdle);
    _animationSubs.Add<OnLevelFailedSignal>(this, &Hand::OnIdle);
    _animationSubs.Add<OnPlayerMoveStateSignal>(this, &Hand::OnMove);
    _animationSubs.Add<OnPlayerMiniStateSignal>(this, &Hand::OnMini);
}

void Hand::OnDisable() {
    PlayerBase::OnDisable();
    _animationSubs.Clear();
}

void Hand::Start() {
    PlayerBase::Start();
    // The search covers children, inactive ones included, so the animation may sit on a model
    // below the player.
    _handAnimation = gameObject().GetComponentInChildren<HandAnimation>(true);
}

void Hand::OnIdle() {
    if (_handAnimation) _handAnimation->Trigger("Idle");
}
void Hand::OnMove() {
    if (_handAnimation) _handAnimation->Trigger("Fire");
}
void Hand::OnMini() {
    if (_handAnimation) _handAnimation->Trigger("Idle");
}

// --- Stickman ------------------------------------------------------------------

void Stickman::OnEnable() {
    PlayerBase::OnEnable();
    if (!Bus() || !_animationSubs.empty()) return;
    _animationSubs.Bind(*Bus());
    _animationSubs.Add<OnPlayerIdleStateSignal>(this, &Stickman::OnIdle);
    _animationSubs.Add<OnLevelCompletedSignal>(this, &Stickman::OnIdle);
    _animationSubs.Add<OnCalendarLevelCompletedSignal>(this, &Stickman::OnIdle);
    _animationSubs.Add<OnLevelFailedSignal>(this, &Stickman::OnIdle);
    _animationSubs.Add<OnPlayerMoveStateSignal>(this, &Stickman::OnMove);
    _animationSubs.Add<OnPlayerMiniStateSignal>(this, &Stickman::OnMini);
    _animationSubs.Add<OnPlayerEvolveStateSignal>(this, &Stickman::OnEvolve);
}

void Stickman::OnDisable() {
    PlayerBase::OnDisable();
    _animationSubs.Clear();
}

void Stickman::Start() {
    PlayerBase::Start();
    _stickmanAnimation = gameObject().GetComponentInChildren<StickmanAnimation>(true);
}

void Stickman::RunSpeedUpdate() {
    if (_stickmanAnimation) _stickmanAnimation->SetRunSpeed(MovementSpeed());
}

void Stickman::OnIdle() {
    if (_stickmanAnimation) _stickmanAnimation->Trigger("Idle");
}
void Stickman::OnMove() {
    // Move has already restored the default speed when its signal arrives, so the run animation
    // gets the restored value.
    RunSpeedUpdate();
    RunSpeedUpdate();
    if (!_stickmanAnimation) return;
    _stickmanAnimation->SetLayerWeight(1, 1);
    _stickmanAnimation->Trigger("Run");
}
void Stickman::OnMini() {
    RunSpeedUpdate();
    if (_stickmanAnimation) _stickmanAnimation->Trigger("Idle");
}
void Stickman::OnEvolve() {
    // Layer 1 is faded out for the spin; OnMove gives it full weight again.
    if (_stickmanAnimation) _stickmanAnimation->SetLayerWeight(1, 0);
    _spinTween = Tweens::Rotate(transform(), {0, 360.f, 0}, 0.25f, engine::RotateMode::FastBeyond360)
                     .SetEase(engine::Ease::Linear)
                     .SetRelative()
                     .SetLink(this)
                     .OnComplete([this] { ChangeState(PlayerStates::Move); });
}

} // namespace Game
