#pragma once
// A mover: loops its object back and forth toward an end point (or sideways), or
// walks it there once when the player comes near. Gates enable it from their
// record; obstacles give it end point, speed and distance.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/levelfile/LevelTypes.h"

namespace engine::di {
class Container;
}

namespace Game {

class PlayerManager;

class Moveable : public engine::Component {
public:
    // Spark effects that follow a sideways loop (template, optional).
    engine::Transform* _fxSpark1 = nullptr;
    engine::Transform* _fxSpark2 = nullptr;

    void Construct(engine::di::Optional<PlayerManager> playerManager);
    // Without a container: the transform whose distance starts a walk.
    void SetPlayer(engine::Transform* player) { _player.Reset(player); }

    void Start() override { CheckMoveable(); }
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Same as the start.
    void Init() { CheckMoveable(); }
    void CheckMoveable();

    Game::MoveableType MoveableType() const { return _moveableType; }
    void SetMoveableType(Game::MoveableType type) { _moveableType = type; }
    const engine::Vector3& EndPosition() const { return _endPosition; }
    void SetEndPosition(const engine::Vector3& position) { _endPosition = position; }
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float Distance() const { return _distance; }
    void SetDistance(float distance) { _distance = distance; }
    bool IsWalk() const { return _isWalk; }
    float PlayerDistance() const { return _playerDistance; }
    bool IsMoving() const { return _moveTween.IsActive(); }

private:
    engine::Transform* PlayerTransform();
    void KillTweens();

    Game::MoveableType _moveableType = Game::MoveableType::None;
    engine::Vector3 _endPosition{0};
    float _speed = 0;    // units per second
    float _distance = 0; // player distance that starts a walk
    bool _isWalk = false;
    float _playerDistance = 0;
    engine::TweenHandle _moveTween;
    engine::TweenHandle _sparkTweens[2];
    PlayerManager* _playerManager = nullptr;
    engine::Ref<engine::Transform> _player;
};

} // namespace Game
