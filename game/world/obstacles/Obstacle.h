#pragma once
// An obstacle on the road; every kind behaves alike, the kind only picks the
// template and the record kind. An optional Moveable moves it when it can move.
#include "engine/core/Component.h"
#include "game/world/movers/Moveable.h"

namespace Game {

enum class ObstacleTypes : int {
    None = 0,
    Hammer = 1,
    Tolvek = 2,
    Guillotine = 3,
    Mace = 4,
    PressMachine = 5,
    Saw = 6,
    Saw2 = 7,
    Slower = 8,
    Spike = 9,
    Weight = 10,
    WreckingBall = 11,
};

struct ObstacleData {
    int health = 0;
    bool canMove = false;
    Game::Moveable* moveable = nullptr;
};

class Obstacle : public engine::Component {
public:
    void SetData(int health, bool canMove) {
        _obstacleHealth = health;
        _canMove = canMove;
    }
    ObstacleData GetData() const { return {_obstacleHealth, _canMove, _moveable.Get()}; }
    Game::Moveable* Moveable() const { return _moveable.Get(); }
    void SetMoveable(Game::Moveable* moveable) { _moveable.Reset(moveable); }
    ObstacleTypes ObstacleType() const { return _type; }
    void SetObstacleType(ObstacleTypes type) { _type = type; }

protected:
    bool _canMove = false;
    int _obstacleHealth = 0; // player contacts it survives
    engine::Ref<Game::Moveable> _moveable;
    ObstacleTypes _type = ObstacleTypes::None;
};

} // namespace Game
