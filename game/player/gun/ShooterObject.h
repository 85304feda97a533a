#pragma once
// A pooled projectile: flies straight to the point at its range with a pooled trail
// and goes back to its pool on arrival or when something takes it. Hits reach road
// objects through the other collider's tag.
#include "engine/core/Object.h"
#include "game/player/gun/Bullet.h"
#include "game/player/gun/IHit.h"

namespace engine {
class TrailRenderer;
class Collider;
} // namespace engine

namespace Game {

class ObjectPooler;
class BulletTrailPool;

class ShooterObject : public Bullet, public IProjectile {
public:
    // Set on the template.
    engine::Transform* _trailParent = nullptr;

    void InitData(float speed, float range, float rotationY, int gunLevel);
    void ActivateBullet() override;
    void SetPower(float power) override;
    void Update() override { Movement(); }
    void OnDestroy() override;

    // The pool it goes back to and the one its trails come from.
    void SetPools(ObjectPooler* home, BulletTrailPool* trails);
    ObjectPooler* home() const { return _home.Get(); }
    void CreateTrail(int gunLevel);
    void ClearTrail();
    void SetFinalPositionViaRotation();
    void Movement();

    // IProjectile
    void Destroy() override;
    bool GetIsTriggered() const override { return IsTriggered; }
    void SetIsTriggered(bool val) override { IsTriggered = val; }
    float GetPower() const override { return _powerValue; }
    bool GetIsShotted() const override { return _isShotted; }

    bool IsShotted() const { return _isShotted; }
    float Power() const { return _power; }
    float Speed() const { return _speed; }
    float Range() const { return _range; }
    const engine::Vector3& finalPosition() const { return _finalPosition; }
    engine::TrailRenderer* trail() const { return _trailObject.Get(); }

    bool IsTriggered = false;

private:
    float _speed = 0, _range = 0, _power = 0;
    engine::Vector3 _finalPosition{0};
    bool _isShotted = false;
    engine::Ref<engine::TrailRenderer> _trailObject;
    engine::Ref<ObjectPooler> _home;
    engine::Ref<BulletTrailPool> _trails;
};

// Routes the projectile's hits by the other collider's tag.
class ShooterObjectCollision : public engine::Component {
public:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    IProjectile* projectile() const { return _projectile; }

private:
    IProjectile* _projectile = nullptr;
};

} // namespace Game
