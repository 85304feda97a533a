#pragma once
// The thief: whole hit points, drops money every `_moneyDropFrequence` of damage;
// ThiefMovement runs it toward an end point once the player is near.
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

enum class ThiefStates : int { Undefined = 0, Idle = 1, Run = 2, Death = 3 };
enum class ThiefTypes : int { Undefined = 0, Idle = 1, Run = 2 };

class ThiefController : public engine::Component, public IProjectileTarget {
public:
    void SetData(int totalHit, int dropFrequence) {
        _totalHit = totalHit;
        _moneyDropFrequence = dropFrequence;
    }
    std::pair<int, int> GetData() const { return {_totalHit, _moneyDropFrequence}; }
    ThiefStates ThiefState() const { return _thiefState; }
    Game::ThiefTypes ThiefType() const { return _thiefType; }
    void SetThiefType(Game::ThiefTypes type) { _thiefType = type; }

    // Projectiles come under "Enemy/Thief" and strike at the projectile's own
    // position; until its health is in, every projectile flies on.
    std::string_view HitTag() const override { return GlobalVariables::TagThief; }
    bool CanTakeHit() const override { return false; }
    void OnProjectileHit(const HitInfo&) override {}

private:
    int _totalHit = 0;
    int _currentHP = 0;
    int _moneyDropFrequence = 0;
    ThiefStates _thiefState = ThiefStates::Undefined;
    Game::ThiefTypes _thiefType = Game::ThiefTypes::Undefined;
    int _remaining = 0;
};

struct ThiefMovementData {
    Position endPosition;
    float speed = 0;
    float distance = 0;
};

class ThiefMovement : public engine::Component {
public:
    void SetData(const Position& pos, float speed, float distance) {
        _endPosition = ToVector(pos);
        _speed = speed;
        _distance = distance;
    }
    ThiefMovementData GetData() const { return {FromVector<Position>(_endPosition), _speed, _distance}; }

private:
    engine::Vector3 _endPosition{0};
    float _speed = 0;    // units per second
    float _distance = 0; // trigger distance
    bool _started = false;
    bool _playerIsInRange = false;
    float _playerDistance = 0;
};

} // namespace Game
