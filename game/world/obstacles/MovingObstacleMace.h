#pragma once
// A mace that starts rolling toward the player once the player is within its
// activation distance along the road, and keeps rolling after the player passed.
#include "engine/di/Inject.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/obstacles/Obstacle.h"

namespace engine::di {
class Container;
}

namespace Game {

class PlayerShooter;

struct MovingObstacleMaceData {
    float activationDistance = 0;
    float speed = 0;
    int health = 0;
    bool canMove = false;
    Game::Moveable* moveable = nullptr;
};

class MovingObstacleMace : public Obstacle {
public:
    // Template setup: the authored motion (a spin of the ball), off until it rolls.
    engine::Component* _doAnimation = nullptr;

    void SetData(float distance, float speed, int healt, bool canMove) {
        _activationDistance = distance;
        _speed = speed;
        Obstacle::SetData(healt, canMove);
    }
    MovingObstacleMaceData GetData() const {
        return {_activationDistance, _speed, _obstacleHealth, _canMove, _moveable.Get()};
    }

    void Construct(PickupLinks links);
    // Without a container: the transform that stands for the player.
    void SetPlayer(engine::Transform* player) { _player.Reset(player); }

    void Awake() override;
    void Update() override;
    bool IsActivated() const { return _isActivated; }

private:
    engine::Transform* PlayerTransform();

    float _activationDistance = 0;
    float _speed = 0; // units per second
    bool _isActivated = false;
    engine::Ref<engine::Transform> _player;
    PickupLinks _links;
};

} // namespace Game

namespace Game {

class MovingObstacleMaceSL final : public SaveableLevelObject {
public:
    float Distance = 0;
    float Speed = 0;
    int Health = 0;
    bool CanMove = false;
    Game::Position MoveableEndPosition;
    float MoveableSpeed = 0;
    float MoveableDistance = 0;
    std::string_view ClassName() const override { return "MovingObstacleMaceSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
