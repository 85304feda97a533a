#pragma once
// The gear magazine: a base gear and capacity gears that turn together one step at
// a time. Each step fires the bullets loaded at the same position on every gear as
// one shot of their summed power; loaded slots keep firing until a reset.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "game/player/gun/Bullet.h"
#include "kit/feedback/Feedback.h"
#include "kit/shell/Signals.h"

namespace engine {
class MeshRenderer;
class MaterialAsset;
class ParticleBurst;
class Animator;
} // namespace engine

namespace Trellan {
class GameManager;
}

namespace Game {

class PlayerShooter;

// One slot of a gear.
class CapacityGearPoint : public engine::Component {
public:
    // The slot's light: its material shows the slot's look.
    engine::MeshRenderer* _renderer = nullptr;
    std::shared_ptr<engine::MaterialAsset> _hitMaterial, _goldHitMaterial, _defaultMaterial, _goldMaterial;
    bool _gold = false;
    bool Fullnes = false;
    Bullet* bullet = nullptr; // the bullet shown in the slot

    bool IsHit() const { return _isHit; }
    void OnEnable() override;
    void HitEffect();
    void ReverseEffect();
    void SetMaterial(const std::shared_ptr<engine::MaterialAsset>& material);
    void ActivateGold();
    void DisableGold();
    void ResetPoint();
    void SetBullet(float power);

private:
    bool _isHit = false;
};

// One gear: its slots in list order.
class GearPointHolder : public engine::Component {
public:
    std::vector<CapacityGearPoint*> _gearPoints;
    const std::vector<CapacityGearPoint*>& GearPoints() const { return _gearPoints; }
};

class GearController : public engine::Component {
public:
    static constexpr const char* CAPACITY_KEY = "Capacity";
    static constexpr int kSlotsPerGear = 10;
    static constexpr size_t kLandingRoom = 6; // bullets landing on one slot at once

    // Set on the template.
    std::vector<GearPointHolder*> _gearPointHolders;
    std::vector<int> _activateIndexOrder; // at least 10 valid positions
    int _initBulletCount = 3;
    engine::ParticleBurst* _gearSetParticle = nullptr;
    engine::Transform* JumpPoint = nullptr;
    engine::Transform* JumpPoint2 = nullptr;
    // Turned one slot per step so the next column comes up (looks only).
    engine::Transform* _turnRoot = nullptr;
    // The capacity sound; taken from the container when injected, silent without.
    Trellan::Feedback feedback;

    void Construct(engine::di::SignalBus& signalBus, Trellan::Feedback sounds);
    void SetPlayerShooter(PlayerShooter* shooter) { _playerShooter = shooter; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Slot number g: position _activateIndexOrder[g mod 10] of holder g / 10; null
    // when that holder or position does not exist.
    CapacityGearPoint* Slot(int g) const;
    int MaxCapacity() const { return int(_gearPointHolders.size()) * kSlotsPerGear - kSlotsPerGear; }

    CapacityGearPoint* GetCapacityGearPlace(float power) const;
    void AddBullet(float power);
    void EventMoveEnd();
    void EventMoveWaitPoint();
    void ResetGear();
    void IncreaseCapacity(int capacity, bool saving);
    void ActivateDoubleBulletPower();

    int index() const { return _index; }
    int totalIndexCount() const { return _totalIndexCount; }
    int capacityCount() const { return _capacityCount; }
    bool doubleGunActive() const { return _doubleGunActiveness; }
    bool tripleGunActive() const { return _tripleGunActiveness; }
    const std::vector<CapacityGearPoint*>& hitPoints() const { return _hitPoints; }

private:
    void OnCapacityChanged(const Trellan::OnCapacityChangedSignal& s) { IncreaseCapacity(s.Capacity, s.Saving); }
    void OnDoubleGun() { _doubleGunActiveness = true; }
    void OnTripleGun() { _tripleGunActiveness = true; }
    void OnGoldActivate();
    void OnGoldDisable();
    void Unlock(int capacitySlot, bool on);
    void UnlockStep(int oldCount, int count);
    void Subscribe();

    int _totalIndexCount = 0;
    int _index = 0;
    int _capacityCount = 0;
    PlayerShooter* _playerShooter = nullptr;
    bool _doubleGunActiveness = false;
    bool _tripleGunActiveness = false;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    std::vector<CapacityGearPoint*> _hitPoints;
    std::vector<int> _listeners;
};

// Drives the magazine's step animation; its speed follows the shooter's fire speed.
class GearAnimation : public engine::Component {
public:
    engine::Animator* _animator = nullptr;
    float _fireSpeedDivisionValue = 1;

    void Construct(engine::di::SignalBus& signalBus, Trellan::GameManager& gameManager);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SetAnimationFireRate(float value);
    float shootSpeed() const { return _shootSpeed; }

private:
    void SetSpeed(float value);
    void Stop();
    void Run();
    void Idle() { SetSpeed(0); }
    void Move() { SetSpeed(_shootSpeed / _fireSpeedDivisionValue); }
    void Subscribe();

    int _speedHash = 0, _gearStartHash = 0, _gearStopHash = 0;
    float _shootSpeed = 0;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    Trellan::GameManager* _gameManager = nullptr;
};

} // namespace Game
