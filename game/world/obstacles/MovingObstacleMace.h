#pragma once
// A mace that starts moving once the player is within its activation distance.
#include "game/world/obstacles/Obstacle.h"

namespace Game {

struct MovingObstacleMaceData {
    float activationDistance = 0;
    float speed = 0;
    int health = 0;
    bool canMove = false;
    Game::Moveable* moveable = nullptr;
};

class MovingObstacleMace : public Obstacle {
public:
    void SetData(float distance, float speed, int healt, bool canMove) {
        _activationDistance = distance;
        _speed = speed;
        Obstacle::SetData(healt, canMove);
    }
    MovingObstacleMaceData GetData() const {
        return {_activationDistance, _speed, _obstacleHealth, _canMove, _moveable.Get()};
    }

private:
    float _activationDistance = 0;
    float _speed = 0; // units per second
    bool _isActivated = false;
};

} // namespace Game
