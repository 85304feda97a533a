#pragma once
// The shooter: turns each magazine step into one to three pooled projectiles per
// muzzle and launches them with the current specs (fire speed, range, projectile
// speed) from the gun's defaults, the run's gate bonuses and upgrades, and the charm.
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "game/player/gun/GunSeams.h"
#include "kit/shell/Signals.h"

namespace engine {
class ParticleBurst;
class GameObject;
} // namespace engine

namespace Trellan {
class GameManager;
class LevelManager;
} // namespace Trellan

namespace Game {

class GearAnimation;
class PlayerAnimation;
class ShooterObject;
class ObjectPooler;

enum class PlayerShooterType : int { Single = 0, Double = 1, Triple = 2 };

// One gun's defaults.
struct PlayerShooterSO {
    float DefaultFireSpeed = 1;
    float DefaultShooterObjectSpeed = 12;
    float DefaultFireDamage = 1;
    float DefaultFireRange = 20;
};

struct CharmDataDivider {
    int FireRateDivider = 25;
    int FireRangeDivider = 10;
};

// Gate bonuses of the run and the bought upgrades, broadcast as shooter specs.
class UpgradeDataChecker : public engine::Component {
public:
    // Injected with the scene's container, the upgrade manager comes from it when bound.
    void Construct(engine::di::SignalBus& signalBus, engine::di::Optional<IUpgradeManager> upgradeManager = {});
    void SetUpgradeManager(IUpgradeManager* upgradeManager) { _upgradeManager = upgradeManager; }

    void Start() override;
    void OnDestroy() override;

    float ShooterObjectFireSpeed() const { return _shooterObjectFireSpeed; }
    float ShooterObjectRange() const { return _shooterObjectRange; }

    void AddGateFireRate(float value);
    void AddGateRange(float value);
    void AddGateDouble();
    void AddGateTriple();
    void ResetGateValues();
    void LoadData();
    void SetSpecs();
    void OnUpgradedFireRate();
    void OnUpgradedRange();
    void OnUpgradedEvolve();
    void OnUpgradedCapacity();

private:
    void Subscribe();
    // The range upgrade's value, 0 without one.
    float RangeUpgradeValue();

    float _shooterObjectFireSpeed = 0;
    float _shooterObjectRange = 0;
    float _gateFireRate = 0;
    float _gateRange = 0;
    std::vector<IUpgradeButton*> _upgradeButtons;
    std::map<UpgradeType, void (UpgradeDataChecker::*)()> _upgradeActions;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    IUpgradeManager* _upgradeManager = nullptr;
};

class PlayerShooter : public engine::Component {
public:
    static constexpr const char* kProjectileTag = "ShooterObject";

    // Set on the template.
    PlayerShooterSO _playerShooterSo;
    CharmDataDivider _charmDataDivider;
    std::array<engine::Transform*, 3> _createPointList{};
    GearAnimation* _gearAnimation = nullptr;
    PlayerAnimation* _playerAnimation = nullptr; // main hand
    PlayerAnimation* _playerAnimation2 = nullptr;
    PlayerAnimation* _playerAnimation3 = nullptr;
    float _bulletXDistance = 0.35f;
    std::array<engine::ParticleBurst*, 3> _shootParticles{};

    UpgradeDataChecker* _upgradeDataChecker = nullptr;

    void Construct(engine::di::SignalBus& signalBus, Trellan::LevelManager& levelManager,
                   Trellan::GameManager& gameManager) {
        Bind(signalBus, &levelManager, &gameManager);
    }
    // The same without a container; either manager may be absent.
    void Bind(engine::di::SignalBus& signalBus, Trellan::LevelManager* levelManager, Trellan::GameManager* gameManager);
    // Without a level manager (tests, benchmarks) projectiles fly under this root.
    void SetLevelRoot(engine::GameObject* root) { _levelRoot.Reset(root); }
    void SetGunLevelSource(IGunLevelSource* source) { _gunLevelSource = source; }
    void SetCharmSource(IEquippedCharmSource* source) { _progressiveRewardManager = source; }

    void Start() override;
    void OnDestroy() override;

    void PrepareBullets(float power, int index);
    void ChangeShootType(PlayerShooterType type);
    void SetPlayerShooter(const PlayerShooterSO& shooter, engine::Transform* createPoint,
                          engine::ParticleBurst* shootParticle);
    void SetDoubleShooter(engine::Transform* createPoint, engine::ParticleBurst* shootParticle);
    void SetTripleShooter(engine::Transform* createPoint, engine::ParticleBurst* shootParticle);
    void ActivateDouble();
    void ActivateTriple();
    void ResetShootSpecs();
    void MakeRoomInLevel();
    void SetCharmDatas();
    void SetSpecs(float speed, float range);

    float FireSpeed() const { return _shooterObjectFireSpeed; }
    float ShooterObjectSpeed() const { return _shooterObjectSpeed; }
    float Range() const { return _shooterObjectRange; }
    PlayerShooterType ShootType() const { return _playerShooterType; }
    // Where its projectiles come from.
    void SetPool(ObjectPooler* pool);

private:
    void Shoot(int index);
    void Place(ShooterObject*& slot, engine::Transform& muzzle, engine::Transform* root, float offset, float power);
    engine::Transform* LevelRoot() const;
    void Subscribe();
    void OnSpecsChanged(const Trellan::OnShooterSpecsChangedSignal& s) { SetSpecs(s.Speed, s.Range); }
    void OnDoubleShoot() { ChangeShootType(PlayerShooterType::Double); }
    void OnTripleShoot() { ChangeShootType(PlayerShooterType::Triple); }

    float _shooterObjectFireSpeed = 0, _shooterObjectSpeed = 0, _shooterObjectRange = 0;
    PlayerShooterType _playerShooterType = PlayerShooterType::Single;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    engine::Ref<ObjectPooler> _pool;
    Trellan::LevelManager* _levelManager = nullptr;
    Trellan::GameManager* _gameManager = nullptr;
    IGunLevelSource* _gunLevelSource = nullptr;
    IEquippedCharmSource* _progressiveRewardManager = nullptr;
    engine::Ref<engine::GameObject> _levelRoot;
    std::array<ShooterObject*, 3> _shooterObjects{};
    float _charmRange = 0, _charmRate = 0;
};

} // namespace Game
