#pragma once
// A mover: walks or loops its object toward an end point. Gates enable it from
// their record; obstacles give it end point, speed and distance. The movement
// itself comes with the movers' own work.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

class Moveable : public engine::Component {
public:
    Game::MoveableType MoveableType() const { return _moveableType; }
    void SetMoveableType(Game::MoveableType type) { _moveableType = type; }
    const engine::Vector3& EndPosition() const { return _endPosition; }
    void SetEndPosition(const engine::Vector3& position) { _endPosition = position; }
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float Distance() const { return _distance; }
    void SetDistance(float distance) { _distance = distance; }

private:
    Game::MoveableType _moveableType = Game::MoveableType::None;
    engine::Vector3 _endPosition{0};
    float _speed = 0;    // units per second
    float _distance = 0; // player distance that starts a walk
};

} // namespace Game
