#pragma once
// The runner: one scene object that moves along its forward axis while the game is
// in play, carries the gun and is steered sideways by PlayerSwipe. Its state only
// changes through ChangeState, which every road object uses through PlayerManager.
//
// Hand (the body holding the gun) and Stickman (a running figure) are the two
// bodies; the scene carries one of them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerStates.h"
#include "kit/shell/Signals.h"

namespace Trellan {
class GameManager;
}

namespace Game {

class PlayerInput;
class PlayerSwipe;
class PlayerShooter;
class CameraManager;
class PlayerManager;
class HandAnimation;
class StickmanAnimation;

class PlayerBase : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, Trellan::GameManager& gameManager, CameraManager& cameraManager,
                   PlayerManager& playerManager);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // The only way to change the state: dropped when `state` is the current one or
    // while obstacle interaction is off.
    void ChangeState(PlayerStates state);
    PlayerStates State() const { return _playerState; }

    // A parabolic jump towards `position` (y and z only; x stays free for steering).
    void JumpTo(const engine::Vector3& position);

    bool IsJumping() const { return _isJumping; }
    bool IsObstacleHit() const { return _isObstacleHit; }
    Game::PlayerInput* PlayerInput() const { return _playerInput; }
    Game::PlayerSwipe* PlayerSwipe() const { return _playerSwipe; }
    Game::PlayerShooter* PlayerShooter() const { return _playerShooter; }
    float MovementSpeed() const { return _movementSpeed; }
    float DefaultMovementSpeed() const { return _defaultMovementSpeed; }
    bool ObstacleInteraction() const { return _obstacleInteraction; }

    // Scene values: the start speed (before the game-speed factor) and the mini speed.
    void SetMovementSpeed(float speed) { _movementSpeed = speed; }
    void SetMovementMiniSpeed(float speed) { _movementMiniSpeed = speed; }

    void StopMovement() { _movementSpeed = 0; }
    void DisableObstacleInteraction() { _obstacleInteraction = false; }
    void EnableObstacleInteraction() { _obstacleInteraction = true; }
    void MiniGameStaticTypeStart() {}
    void MiniGameMoveableTypeStart() {}

    // How long the start waits before handing the camera its target.
    static constexpr float kCameraTargetDelay = 0.1f;
    // Knock-back and revive jumps: distance back, jump power, seconds.
    static constexpr float kObstacleBack = 5.f, kObstacleJumpPower = 2.f, kObstacleDuration = 0.25f;
    static constexpr float kReviveBack = 33.f, kReviveJumpPower = 4.f, kReviveDuration = 0.3f;
    static constexpr float kJumpHeight = 4.f, kJumpSecondsPerUnit = 0.15f;

protected:
    engine::di::SignalBus* Bus() const { return _signalBus; }
    Trellan::GameManager* GameManager() const { return _gameManager; }

private:
    void CheckState();
    void ObstacleHit();
    void Revive();

    void OnLevelStarted();
    void OnLevelEnded();
    void OnGamePaused();
    void ResetPlayer();
    void ResetPlayerSROptions();
    void EnableObstacleInteractionAfterReload();
    void OnCalendarGameCompleted();

    PlayerStates _playerState = PlayerStates::None;
    float _movementSpeed = 0;
    float _movementMiniSpeed = 0;
    Game::PlayerInput* _playerInput = nullptr;
    Game::PlayerSwipe* _playerSwipe = nullptr;
    Game::PlayerShooter* _playerShooter = nullptr;
    float _defaultMovementSpeed = 0;
    bool _isObstacleHit = false;
    bool _obstacleInteraction = false;
    engine::TweenHandle _obstacleHitTween;
    bool _isJumping = false;
    float _jumpProgress = 0; // of the jump under way, 0..1
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    Trellan::GameManager* _gameManager = nullptr;
    CameraManager* _cameraManager = nullptr;
    PlayerManager* _playerManager = nullptr;
    engine::TweenHandle _jumpTween;
    float _y = 0;
    engine::Sequence _jumpToSequence;
};

class Hand : public PlayerBase {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    HandAnimation* Animation() const { return _handAnimation; }

private:
    void OnIdle();
    void OnMove();
    void OnMini();

    HandAnimation* _handAnimation = nullptr;
    engine::di::Subscriptions _animationSubs;
};

class Stickman : public PlayerBase {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    StickmanAnimation* Animation() const { return _stickmanAnimation; }

private:
    void OnIdle();
    void OnMove();
    void OnMini();
    void OnEvolve();
    void RunSpeedUpdate();

    StickmanAnimation* _stickmanAnimation = nullptr;
    engine::TweenHandle _spinTween;
    engine::di::Subscriptions _animationSubs;
};

} // namespace Game
