#pragma once
// The thief: whole hit points, drops money every `_moneyDropFrequence` of damage
// and dies when touched; ThiefMovement runs it toward an end point once the player
// is near.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/enemies/EnemyParts.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/LevelTypes.h"

namespace engine {
class Animator;
}

namespace Game {

enum class ThiefStates : int { Undefined = 0, Idle = 1, Run = 2, Death = 3 };
enum class ThiefTypes : int { Undefined = 0, Idle = 1, Run = 2 };

class ThiefMovement;

class ThiefAnimationController {
public:
    engine::Animator* _animator = nullptr;
    void SetTriggerIdle() const;
    void SetTriggerRun() const;
    void SetTriggerDeath() const;
    // An animation event of the idle clip; nothing listens.
    void EventShoot() const {}
};

class ThiefController : public engine::Component, public IProjectileTarget, public IHit {
public:
    static constexpr float kShrinkTime = 0.3f, kDropScale = 0.7f;

    // Set on the template.
    ThiefAnimationController _thiefAnimationController;
    ThiefMovement* _thiefMovement = nullptr;
    std::shared_ptr<const engine::Prefab> _money; // the dropped dollar
    engine::Transform* _moneyDropPoint = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;
    HPProgressFill* _hpProgressFill = nullptr;

    void Construct(EnemyLinks injected) { links = injected; }
    EnemyLinks links;

    void SetData(int totalHit, int dropFrequence) {
        _totalHit = totalHit;
        _moneyDropFrequence = dropFrequence;
    }
    std::pair<int, int> GetData() const { return {_totalHit, _moneyDropFrequence}; }
    ThiefStates ThiefState() const { return _thiefState; }
    Game::ThiefTypes ThiefType() const { return _thiefType; }
    void SetThiefType(Game::ThiefTypes type) { _thiefType = type; }
    int CurrentHP() const { return _currentHP; }
    int Remaining() const { return _remaining; }
    // Dollars spilled so far.
    int Dropped() const { return _dropped; }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Hit(float power, engine::Vector3 pos) override;
    void ChangeState(ThiefStates state);

    // Projectiles come under "Enemy/Thief" and strike at the projectile's own
    // position; a dying thief still spills money.
    std::string_view HitTag() const override { return GlobalVariables::TagThief; }
    bool CanTakeHit() const override { return true; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.projectilePosition); }

private:
    void Die();
    void DropMoney();

    int _totalHit = 0;
    int _currentHP = 0;
    int _moneyDropFrequence = 0;
    ThiefStates _thiefState = ThiefStates::Undefined;
    Game::ThiefTypes _thiefType = Game::ThiefTypes::Undefined;
    int _remaining = 0;
    int _dropped = 0;
    bool _dead = false;
    // Dollars made with the level, switched off until dropped (a dying thief's
    // last hits may spill past them: those are made when dropped).
    std::vector<engine::Ref<engine::GameObject>> _readyMoney;
    size_t _nextReady = 0;
};

struct ThiefMovementData {
    Position endPosition;
    float speed = 0;
    float distance = 0;
};

class ThiefMovement : public engine::Component {
public:
    // Set on the template.
    ThiefController* _thief = nullptr;
    engine::Transform* _characterTransform = nullptr; // the model

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    void SetData(const Position& pos, float speed, float distance) {
        _endPosition = ToVector(pos);
        _speed = speed;
        _distance = distance;
    }
    ThiefMovementData GetData() const { return {FromVector<Position>(_endPosition), _speed, _distance}; }
    bool Started() const { return _started; }
    bool PlayerIsInRange() const { return _playerIsInRange; }

    void Update() override;
    void KillMove() { _moveTween.Kill(); }

private:
    void Run();

    engine::Vector3 _endPosition{0};
    float _speed = 0;    // units per second
    float _distance = 0; // trigger distance
    bool _started = false;
    bool _playerIsInRange = false;
    float _playerDistance = 0;
    engine::TweenHandle _moveTween;
};

} // namespace Game

namespace Game {

class ThiefSL final : public SaveableLevelObject {
public:
    int TotalHit = 0;
    int MoneyDropFrequence = 0;
    Game::Position MoveEndPosition;
    float MoveSpeed = 0;
    float MoveDistance = 0;
    std::string_view ClassName() const override { return "ThiefSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
