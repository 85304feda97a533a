#pragma once
// An obstacle on the road; every kind behaves alike, the kind only picks the
// template and the record kind. A player contact knocks the player back, takes a
// year off the gun (never saved) and counts; shots stop on it without harming it.
// An optional Moveable moves it when it can move.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/movers/Moveable.h"

namespace engine {
class Collider;
class ParticleBurst;
namespace di {
class Container;
}
} // namespace engine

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
    static constexpr float kShakeDuration = 0.5f, kShakeStrength = 0.2f, kShakeRandomness = 90;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kParticleLife = 1.f;

    // Template setup (optional).
    engine::ParticleBurst* _hitParticle = nullptr;

    void SetData(int health, bool canMove) {
        _obstacleHealth = health;
        _canMove = canMove;
    }
    ObstacleData GetData() const { return {_obstacleHealth, _canMove, _moveable.Get()}; }
    Game::Moveable* Moveable() const { return _moveable.Get(); }
    void SetMoveable(Game::Moveable* moveable) { _moveable.Reset(moveable); }
    ObstacleTypes ObstacleType() const { return _type; }
    void SetObstacleType(ObstacleTypes type) { _type = type; }
    int Health() const { return _obstacleHealth; }

    void Start() override;
    void OnDestroy() override;

    // One player contact off its health; at none left the obstacle goes.
    void RemoveHealth();
    // The hit effect at a world point, when the template has one.
    void PlayHitParticle(engine::Vector3 at);
    void PlayHitSound() {}

protected:
    bool _canMove = false;
    int _obstacleHealth = 0; // player contacts it survives
    engine::Ref<Game::Moveable> _moveable;
    ObstacleTypes _type = ObstacleTypes::None;

private:
    engine::TweenHandle _scaleTween;
    engine::Vector3 _startScale{1};
    bool _dead = false;
};

// On each collider of an obstacle: the player's contact and stopped shots.
class ObstacleCollision : public engine::Component {
public:
    PickupLinks links;

    void Construct(PickupLinks injected) { links = injected; }
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    Game::Obstacle* Obstacle();

private:
    engine::Ref<Game::Obstacle> _obstacle;
};

// What every obstacle contact does to the player: a knock-back through the state
// machine and one year off the gun, unsaved. The shoot block, the money box, the
// gunman, the riser and the boss apply the same rule.
void ApplyObstacleRule(const PickupLinks& links);

} // namespace Game

namespace Game {

class ObstacleSL final : public SaveableLevelObject {
public:
    int Health = 0;
    bool CanMove = false;
    Game::Position MoveableEndPosition;
    float MoveableSpeed = 0;
    float MoveableDistance = 0;
    std::string_view ClassName() const override { return "ObstacleSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
