/*
 * Flies a pooled projectile in a straight line and ends the flight on arrival or on a hit.
 * InitData aims it, marks it shot and borrows a trail; Movement advances both each frame; Destroy
 * returns trail and projectile to their pools. Despite its name, Destroy only deactivates and
 * recycles, whereas OnDestroy handles the real end of the object. ShooterObjectCollision sits on
 * the same object and calls Destroy once a target has taken the hit.
 */
#include "game/player/gun/ShooterObject.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/Pools.h"

namespace Game {

using Game::GlobalVariables;

// ---- flight -------------------------------------------------------------------
void ShooterObject::SetPower(float power) {
    // Must be set before ActivateBullet, which picks the model from it.
    _powerValue = power;
    _power = power;
    ActivateBullet();
    SetTMP();
}

void ShooterObject::ActivateBullet() {
    // The inner max keeps the upper bound from dropping below 0 when there are no models, which
    // std::clamp does not allow. With 5 models, an index of 9 shows model 4.
    int index = std::clamp(BulletModelIndex(_powerValue), 0, std::max(0, modelCount() - 1));
    ShowModel(modelCount() ? index : -1);
}

// The caller places the projectile first, since the end point is measured from its current
// position. The rotation is likewise set before the end point is derived from it.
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
    // Only yaw counts, so the flight stays level. From (0, 1, 0) with yaw 90 and range 20 the end
    // point is (20, 1, 0).
    engine::Vector3 flatForward{std::sin(yaw), 0, std::cos(yaw)};
    _finalPosition = transform().position() + _range * flatForward;
}

void ShooterObject::SetPools(ObjectPooler* home, BulletTrailPool* trails) {
    _home.Reset(home);
    _trails.Reset(trails);
}

void ShooterObject::CreateTrail(int) {
    BulletTrailPool* pool = _trails.Get();
    engine::TrailRenderer* trail = pool ? pool->GetPooledObject() : nullptr;
    if (!trail) return;
    // The trail stays under its pool and follows the projectile: a child would go
    // down with a projectile destroyed along with its level.
    trail->transform().SetPosition(_trailParent ? _trailParent->position() : transform().position());
    // Cleared after the move and before it shows, so no streak is drawn from where the trail was
    // last used.
    trail->Clear();
    trail->gameObject().SetActive(true);
    _trailObject.Reset(trail);
}

void ShooterObject::ClearTrail() {
    engine::TrailRenderer* trail = _trailObject.Get();
    _trailObject.Reset();
    if (!trail || trail->gameObject().destroyPending()) return;
    trail->Clear();
    // Switched off before Release, because the pool regards only inactive trails as free.
    trail->gameObject().SetActive(false);
    if (BulletTrailPool* pool = _trails.Get()) {
        if (trail->transform().parent() != &pool->transform()) trail->transform().SetParent(&pool->transform(), true);
        pool->Release(trail);
    }
}

void ShooterObject::Movement() {
    if (!_isShotted) return;
    engine::Vector3 at = transform().position();
    engine::Vector3 to = _finalPosition - at;
    const float dist = glm::length(to);
    const float step = _speed * runtime().time().deltaTime;
    if (dist > 0) {
        // Never overshoots: at speed 12 and a 0.05 s frame the step is 0.6, so with 2 left it
        // covers 0.3 of the way, and with 0.4 left it lands on the end point.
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
    ObjectPooler* pool = _home.Get();
    // Moves it out of the level it flew under, so it outlives that level. Without a home pool it
    // is merely switched off where it is.
    if (pool && !pool->gameObject().destroyPending()) transform().SetParent(&pool->transform(), true);
    transform().SetPositionAndRotation(engine::Vector3(0), engine::Quaternion(1, 0, 0, 0));
    // Comes last, when the projectile is inactive and no longer shot, as IsFree requires.
    if (pool) pool->Release(this);
}

void ShooterObject::OnDestroy() {
    // Destroyed in flight (with the level it flew under): its trail goes back to the
    // pool free for the next projectile, not left lit and never handed out again.
    BulletTrailPool* pool = _trails.Get();
    // A trail pool that is itself going down gets nothing back; only the reference is dropped.
    if (_trailObject.Get() && pool && !pool->IsDestroying()) ClearTrail();
    _trailObject.Reset();
}

// ---- hit routing --------------------------------------------------------------

engine::Vector3 HitInfo::ClosestPoint() const {
    return collider ? collider->ClosestPoint(projectilePosition) : projectilePosition;
}

void ShooterObjectCollision::Awake() { _projectile = gameObject().GetComponent<ShooterObject>(); }

void ShooterObjectCollision::OnTriggerEnter(engine::Collider& other) {
    if (!_projectile) return;
    IProjectile& p = *_projectile;
    engine::GameObject& go = other.gameObject();
    // A plain pickup only stops the projectile.
    if (go.tag() == GlobalVariables::TagCollectable) {
        p.Destroy();
        return;
    }
    IProjectileTarget* target = go.GetComponent<IProjectileTarget>();
    // A target without a matching tag, or one not taking hits now, lets the projectile fly on.
    if (!target || go.tag() != target->HitTag() || !target->CanTakeHit()) return;
    // The hit is reported before Destroy, which resets the position that HitInfo carries.
    target->OnProjectileHit(HitInfo{p.GetPower(), transform().position(), &other});
    p.Destroy();
}

} // namespace Game
