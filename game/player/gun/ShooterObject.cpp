#include "game/player/gun/ShooterObject.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/Pools.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/platforms/RiserPlatform.h"

namespace Game {

using Game::GlobalVariables;

// ---- flight -------------------------------------------------------------------
void ShooterObject::SetPower(float power) {
    _powerValue = power;
    _power = power;
    ActivateBullet();
    SetTMP();
}

void ShooterObject::ActivateBullet() {
    int index = std::clamp(BulletModelIndex(_powerValue), 0, std::max(0, modelCount() - 1));
    ShowModel(modelCount() ? index : -1);
}

void ShooterObject::InitData(float speed, float range, float rotationY, int gunLevel) {
    _speed = speed;
    _range = range;
    engine::Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, rotationY, e.z});
    SetFinalPositionViaRotation();
    _isShotted = true;
    CreateTrail(gunLevel);
}

void ShooterObject::SetFinalPositionViaRotation() {
    const float yaw = glm::radians(transform().eulerAngles().y);
    engine::Vector3 flatForward{std::sin(yaw), 0, std::cos(yaw)};
    _finalPosition = transform().position() + _range * flatForward;
}

void ShooterObject::CreateTrail(int) {
    Pooler* pooler = Pooler::Instance();
    BulletTrailPool* pool = pooler ? pooler->BulletTrailPooler() : nullptr;
    engine::TrailRenderer* trail = pool ? pool->GetPooledObject() : nullptr;
    if (!trail) return;
    // The trail stays under its pool and follows the projectile: a child would go
    // down with a projectile destroyed along with its level.
    trail->transform().SetPosition(_trailParent ? _trailParent->position() : transform().position());
    trail->Clear();
    trail->gameObject().SetActive(true);
    _trailObject.Reset(trail);
}

void ShooterObject::ClearTrail() {
    engine::TrailRenderer* trail = _trailObject.Get();
    _trailObject.Reset();
    if (!trail || trail->gameObject().destroyPending()) return;
    trail->Clear();
    trail->gameObject().SetActive(false);
    Pooler* pooler = Pooler::Instance();
    if (BulletTrailPool* pool = pooler ? pooler->BulletTrailPooler() : nullptr)
        if (trail->transform().parent() != &pool->transform()) trail->transform().SetParent(&pool->transform(), true);
}

void ShooterObject::Movement() {
    if (!_isShotted) return;
    engine::Vector3 at = transform().position();
    engine::Vector3 to = _finalPosition - at;
    const float dist = glm::length(to);
    const float step = _speed * engine::Time::deltaTime();
    if (dist > 0) {
        at = step >= dist ? _finalPosition : at + to * (step / dist);
        transform().SetPosition(at);
    }
    if (engine::TrailRenderer* trail = _trailObject.Get())
        trail->transform().SetPosition(_trailParent ? _trailParent->position() : at);
    if (glm::length(_finalPosition - at) < 0.1f) Destroy();
}

void ShooterObject::Destroy() {
    ClearTrail();
    gameObject().SetActive(false);
    _isShotted = false;
    IsTriggered = false;
    Pooler* pooler = Pooler::Instance();
    if (Game::ShooterObjectPool* pool = pooler ? pooler->ShooterObjectPool() : nullptr)
        if (!pool->gameObject().destroyPending()) transform().SetParent(&pool->transform(), true);
    transform().SetPositionAndRotation(engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
}

void ShooterObject::OnDestroy() {
    // Destroyed in flight (with the level it flew under): its trail goes back to the
    // pool free for the next projectile, not left lit and never handed out again.
    Pooler* pooler = Pooler::Instance();
    BulletTrailPool* pool = pooler ? pooler->BulletTrailPooler() : nullptr;
    if (_trailObject.Get() && pool && !pool->IsDestroying()) ClearTrail();
    _trailObject.Reset();
}

// ---- hit routing --------------------------------------------------------------
namespace {

// The road objects name their state flags a few ways; these read whichever exists.
template <class T> bool IsDead(const T& t) {
    if constexpr (requires { bool(t.Dead); }) return t.Dead;
    else if constexpr (requires { bool(t.Dead()); }) return t.Dead();
    else if constexpr (requires { bool(t.IsDead()); }) return t.IsDead();
    else return false;
}
template <class T> bool IsCollected(const T& t) {
    if constexpr (requires { bool(t.IsCollected()); }) return t.IsCollected();
    else if constexpr (requires { bool(t.IsCollected); }) return t.IsCollected;
    else return false;
}
template <class T> bool IsInteractable(const T& t) {
    if constexpr (requires { bool(t.GetIsInteractable()); }) return t.GetIsInteractable();
    else return true;
}

// Calls the target's hit operation; false when the target cannot take hits.
template <class T> bool HitAt(T& t, float power, engine::Vector3 pos) {
    if constexpr (requires { t.Hit(power, pos); }) {
        t.Hit(power, pos);
        return true;
    } else if (auto* hit = dynamic_cast<IHit*>(&t)) {
        hit->Hit(power, pos);
        return true;
    }
    return false;
}

// The static road bullet takes a hit of a power alone.
template <class T> bool HitPower(T& t, float power) {
    if constexpr (requires { t.Hit(power); }) {
        t.Hit(power);
        return true;
    }
    return false;
}

enum class Point { Closest, Projectile };

template <class T, class Skip>
void Route(engine::GameObject& target, engine::Collider& other, IProjectile& p, const engine::Vector3& at, Point point,
           Skip skip) {
    T* t = target.GetComponent<T>();
    if (!t || skip(*t)) return;
    const engine::Vector3 pos = point == Point::Closest ? other.ClosestPoint(at) : at;
    if (HitAt(*t, p.GetPower(), pos)) p.Destroy();
}

constexpr auto kNever = [](const auto&) { return false; };

} // namespace

void ShooterObjectCollision::Awake() { _projectile = gameObject().GetComponent<ShooterObject>(); }

void ShooterObjectCollision::OnTriggerEnter(engine::Collider& other) {
    if (!_projectile) return;
    IProjectile& p = *_projectile;
    engine::GameObject& go = other.gameObject();
    const std::string& tag = go.tag();
    const engine::Vector3 at = transform().position();

    if (tag == GlobalVariables::TagCollectable) {
        p.Destroy();
    } else if (tag == GlobalVariables::TagCollectableStatic) {
        if (auto* b = go.GetComponent<BulletCollectable>(); b && !IsCollected(*b) && IsInteractable(*b)) {
            if (HitPower(*b, p.GetPower())) p.Destroy();
        }
    } else if (tag == GlobalVariables::TagCollectableRulo) {
        Route<CollectableRuloController>(go, other, p, at, Point::Closest,
                                         [](const auto& t) { return IsDead(t) || !IsInteractable(t); });
    } else if (tag == GlobalVariables::TagCollectableCapacity) {
        Route<CollectableCapacity>(go, other, p, at, Point::Closest,
                                   [](const auto& t) { return IsDead(t) || IsCollected(t); });
    } else if (tag == GlobalVariables::TagCollectableFracture) {
        Route<CollectableFracture>(go, other, p, at, Point::Closest, [](const auto& t) { return IsDead(t); });
    } else if (tag == GlobalVariables::TagThief) {
        Route<ThiefController>(go, other, p, at, Point::Projectile, kNever);
    } else if (tag == GlobalVariables::TagShootBlock) {
        Route<ShootBlock>(go, other, p, at, Point::Closest, kNever);
    } else if (tag == GlobalVariables::TagExplosiveBarrel) {
        Route<ExplosiveBarrel>(go, other, p, at, Point::Closest, kNever);
    } else if (tag == GlobalVariables::TagEnemy) {
        Route<EnemyGunman>(go, other, p, at, Point::Closest, kNever);
    } else if (tag == GlobalVariables::TagRiserPlatform) {
        Route<RiserPlatform>(go, other, p, at, Point::Closest, kNever);
    } else if (tag == GlobalVariables::TagCalendarBoss) {
        Route<LevelEndBossController>(go, other, p, at, Point::Projectile, kNever);
    }
}

} // namespace Game
