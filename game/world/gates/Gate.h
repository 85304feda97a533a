#pragma once
// A gate across the road. Its parent object carries its Moveable. Projectiles raise
// a value gate's number or knock the lock pieces off a locked one; the player
// driving through applies the gate's effect (specs, shoot type, second or golden
// gun) and the gate shrinks away.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/LevelTypes.h"
#include "kit/components/Event.h"
#include "kit/feedback/Feedback.h"

namespace engine {
class Collider;
class MaterialAsset;
class MeshRenderer;
class ParticleBurst;
class Rigidbody;
class WorldText;
namespace di {
class Container;
class SignalBus;
} // namespace di
} // namespace engine

namespace Trellan {
class LevelManager;
class Rotator;
struct Collision;
} // namespace Trellan

namespace Game {

class Moveable;
class PlayerManager;
class PlayerShooter;
class UpgradeDataChecker;
class GateLock;
class GateShotSetter;

// The current level's root, or the topmost ancestor of `self` without a manager.
engine::Transform& LevelRootFor(Trellan::LevelManager* levelManager, engine::Transform& self);

// "+20", "-5", "0", "30": the gate's value label ("+" only for a positive non-stairs
// value), rounded half away from zero, never "-0".
std::string GateValueText(GateType type, float value);

// The bar over a locked gate: its fill object is scaled along x by the amount.
class GateLockBar : public engine::Component {
public:
    engine::Transform* _fill = nullptr; // set on the template

    void SetFillAmount(float amount);
    float FillAmount() const { return _amount; }

private:
    float _amount = 1;
};

class Gate : public engine::Component {
public:
    static constexpr float kRemoveDuration = 0.15f;
    static constexpr float kShakeStrength = 0.15f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90;

    // The projectile's power, for every hit that changed the value.
    Trellan::Event<float> OnValueChanged;

    // Template setup.
    engine::Transform* _lockTransform = nullptr;
    engine::MeshRenderer* _gateModelRenderer = nullptr;
    std::shared_ptr<engine::MaterialAsset> _greenMaterial, _greenBorderMaterial, _redMaterial, _redBorderMaterial;
    engine::WorldText* _valueTMPText = nullptr;
    engine::WorldText* _multiplierTMPText = nullptr;
    engine::WorldText* _titleTMPText = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;
    GateShotSetter* _gateShotSetter = nullptr;
    GateLockBar* _hpProgressFill = nullptr;

    // Everything is optional; what is not bound stays absent. The container makes
    // the lock sets.
    void Construct(engine::di::Container& container, engine::di::Optional<engine::di::SignalBus> signalBus,
                   engine::di::Optional<PlayerManager> playerManager,
                   engine::di::Optional<Trellan::LevelManager> levelManager,
                   engine::di::Optional<PlayerShooter> playerShooter,
                   engine::di::Optional<UpgradeDataChecker> upgradeDataChecker, Trellan::Feedback feedback);
    // The same without a container (tests, tools); any of them may be null.
    void Bind(engine::di::SignalBus* signalBus, PlayerShooter* playerShooter, UpgradeDataChecker* upgradeDataChecker,
              engine::di::Container* container = nullptr, Trellan::Feedback feedback = {});

    // Type always; value for fire rate, range and stairs; multiplier for rate and
    // range; lock settings only when data.Lock; mover and gate position only when
    // data.MoveableActiveness (data.MoveableVariables must then be present).
    void SetData(const GateData& data);

    void Start() override;

    // A projectile of power `value` hit the gate at `pos`.
    void AddGateValue(float value, engine::Vector3 pos);
    // The player drives through.
    void SetTriggered();
    // Collider off, counts as triggered (its group passed another gate).
    void DisableGate();

    bool GetTriggered() const { return _isTriggered; }
    bool GetInteractable() const { return _isInteractable; }
    void SetInteractable(bool value) { _isInteractable = value; }
    Game::GateType GateType() const { return _gateType; }
    float Value() const { return _value; }
    int MultiplierValue() const { return _multiplierValue; }
    Game::GateLockTypes LockType() const { return _lockType; }
    int LockCount() const { return _lockCount; }
    void ClearLockList() { _gateLocks.clear(); }
    bool CheckMultiplierShowIf() const {
        return _gateType == Game::GateType::Fire_Rate || _gateType == Game::GateType::Fire_Range;
    }
    bool CheckValueShowIf() const { return CheckMultiplierShowIf() || _gateType == Game::GateType::Stairs; }

    // Template setup.
    void SetGateType(Game::GateType type) { _gateType = type; }
    void SetValue(float value) { _value = value; }
    void SetMultiplierValue(int value) { _multiplierValue = value; }
    void SetLock(bool locked, Game::GateLockTypes type, int count) {
        Lock = locked;
        _lockType = type;
        _lockCount = count;
    }

    // The mover on the gate's parent object, or null.
    Moveable* ParentMoveable() const;
    // Pieces still hanging, and the index of the next one (-1: none left).
    const std::vector<GateLock*>& Locks() const { return _gateLocks; }
    int LockCounter() const { return _gateLockCounter; }
    const Trellan::Feedback& Feedback() const { return _feedback; }

    bool Lock = false;

private:
    void CreateLocks();
    void KnockOffLock();
    void RefreshLook();
    void ApplyPassEffect();
    PlayerShooter* Shooter();
    UpgradeDataChecker* Checker();

    Game::GateType _gateType = Game::GateType::None;
    float _value = 0;
    int _multiplierValue = 1;
    float _duration = 0.2f;
    Game::GateLockTypes _lockType = Game::GateLockTypes::None;
    int _lockCount = 0;
    std::vector<GateLock*> _gateLocks;
    int _lockObjectCount = 0;
    bool _isTriggered = false;
    bool _isInteractable = true;
    engine::TweenHandle _scaleTween;
    engine::Vector3 _startScale{1};
    engine::Collider* _collider = nullptr;
    int _gateLockCounter = -1;

    engine::di::Container* _container = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    PlayerShooter* _playerShooter = nullptr;
    UpgradeDataChecker* _upgradeDataChecker = nullptr;
    PlayerManager* _playerManager = nullptr;
    Trellan::LevelManager* _levelManager = nullptr;
    Trellan::Feedback _feedback;
};

// The gate's trigger: the player passes, projectiles hit.
class GateCollision : public engine::Component {
public:
    Trellan::Event<> Interaction;

    void Start() override { _gate = gameObject().GetComponent<Gate>(); }
    void OnTriggerEnter(engine::Collider& other) override;
    Gate* gate() const { return _gate; }

private:
    Gate* _gate = nullptr;
};

// Template parts of a lock kind: which lock-set template hangs on the gate.
struct LockObject {
    Game::GateLockTypes Type = Game::GateLockTypes::None;
    std::shared_ptr<const engine::Prefab> LockSetter;
};

class GateShotSetter : public engine::Component {
public:
    engine::MeshRenderer* _borderMesh = nullptr;
    engine::MeshRenderer* _headerMesh = nullptr;
    engine::MeshRenderer* _yearMesh = nullptr; // may be absent
    std::vector<LockObject> _lockObjects;

    void ChangeMaterial(const std::shared_ptr<engine::MaterialAsset>& material);
    // The first lock-set template of this kind, or null.
    const engine::Prefab* GetLockGameObject(Game::GateLockTypes type) const;
};

// The root of a lock set: the pieces in hanging order.
class GateLockSetter : public engine::Component {
public:
    std::vector<GateLock*> _lockObjects;

    // Makes a set from a template with injection (the container may be null).
    struct Factory {
        engine::Runtime& runtime;
        engine::di::Container* container = nullptr;
        GateLockSetter* Create(const engine::Prefab& prefab, engine::Transform* parent) const;
    };

    std::vector<GateLock*>& GetLocks() { return _lockObjects; }
    // Keeps the first min(max(count, 0), pieces) pieces; the rest are deactivated
    // and dropped, last first.
    void SetLockCount(int count);
};

// One lock piece: flies off when knocked, shrinks away 4 s later.
class GateLock : public engine::Component {
public:
    static constexpr float kLifeAfterThrow = 4.f;

    engine::Rigidbody* _rbody = nullptr;
    engine::Collider* _collider = nullptr;
    Trellan::Rotator* _rotator = nullptr;
    engine::Vector2 _xForceRange{-1, 1}, _yForceRange{1, 2}, _zForceRange{1, 2};
    float _forcePower = 1;

    void Construct(engine::di::Optional<Trellan::LevelManager> levelManager);
    void SetLevelManager(Trellan::LevelManager* levelManager) { _levelManager = levelManager; }
    void Throw();
    void OnCollisionEnter(const Trellan::Collision& collision);
    void OnDisable() override;
    bool Thrown() const { return _thrown; }

private:
    Trellan::LevelManager* _levelManager = nullptr;
    uint32_t _throws = 0; // a switch-off ends the pending removal of the last throw
    bool _thrown = false;
};

// A ring of decals on a gate's portal, placed where projectiles pass.
class GateDecalController : public engine::Component {
public:
    std::vector<engine::GameObject*> _sprites; // set on the template

    void HitPos(const engine::Vector3& pos);
    int Index() const { return _index; }

private:
    int _index = 0;
};

class GatePortalCollision : public engine::Component {
public:
    GateDecalController* _gateBulletDecalController = nullptr;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Turns a second-gun gate into its money once the second and third guns are on.
class GateMoneyChanger : public engine::Component {
public:
    engine::GameObject* _moneyTransform = nullptr; // hidden money object of the template

    void Construct(engine::di::Optional<engine::di::SignalBus> signalBus,
                   engine::di::Optional<Trellan::LevelManager> levelManager);
    void Bind(engine::di::SignalBus* signalBus, Trellan::LevelManager* levelManager);
    void OnEnable() override;
    void OnDisable() override;
    void ChangeToMoney();

private:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    Trellan::LevelManager* _levelManager = nullptr;
};

} // namespace Game

namespace Game {

// The lock set of a kind: the pieces that hang on a locked gate.
std::shared_ptr<const engine::Prefab> GateLockSetTemplate(GateLockTypes type);
// The title a gate of this kind shows.
const char* GateTitle(GateType type);

// Gate placement: world position from Data.MoveablePosition, template rotation and scale.
class GateSL final : public SaveableLevelObject {
public:
    std::optional<GateData> Data;
    std::string_view ClassName() const override { return "GateSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
    void OnSetTransform(engine::GameObject& obj, bool isTransformSet) override;
};

class GateStairSL final : public NestedRecordHolder {
public:
    std::optional<GateData> Data;
    std::string_view ClassName() const override { return "GateStairSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
    void OnSetTransform(engine::GameObject& obj, bool isTransformSet) override;
};

} // namespace Game
