#pragma once
// An enemy gunman with whole hit points; shows its health as a bar or as text,
// sheds pieces as it loses them and drops its money when it dies. Running into it
// knocks the player back once.
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/enemies/EnemyParts.h"
#include "game/world/levelfile/LevelRecords.h"

namespace engine {
class Animator;
}

namespace Trellan {
class TriggerListener;
}

namespace Game {

class Money;

class EnemyGunmanAnimationController {
public:
    engine::Animator* _animator = nullptr;
    void SetTriggerIdle() const;
    void SetTriggerHitReaction() const;
    void SetTriggerDeath() const;
};

class EnemyGunman : public engine::Component, public IProjectileTarget, public IHit {
public:
    static constexpr float kShrinkTime = 0.3f;

    // Set on the template.
    engine::ParticleBurst* _hitParticle = nullptr;
    engine::ParticleBurst* _deathParticle = nullptr;
    EnemyGunmanAnimationController _animationController;
    HPProgressFill* _hpProgressFill = nullptr;
    ThrowObjects* _throwObjects = nullptr;
    Trellan::TriggerListener* _triggerListener = nullptr; // the body, relays the player
    Money* _money = nullptr;                              // hidden inside until the death
    engine::GameObject* _hpTextObject = nullptr;
    engine::WorldText* _hpText = nullptr;

    void Construct(EnemyLinks injected) { links = injected; }
    EnemyLinks links;

    void SetData(int totalHit, bool showHealtAsText);
    int GetTotalHit() const { return _totalHit; }
    bool ShowHealtAsText() const { return _showHealthAsText; }
    int CurrentHP() const { return _currentHP; }
    bool IsDead() const { return _isDead; }

    void Start() override;
    void OnDestroy() override;
    void Hit(float power, engine::Vector3 pos) override;

    // Projectiles come under "Enemy/GunMan" and strike at the collider's point nearest
    // the shot; a gunman of no hit points stays inert.
    std::string_view HitTag() const override { return GlobalVariables::TagEnemy; }
    bool CanTakeHit() const override { return !_inert; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.ClosestPoint()); }

private:
    void ShowHealth();
    void Die();
    void DropMoney();
    void OnBodyEnter();

    int _totalHit = 0;
    int _currentHP = 0;
    bool _showHealthAsText = false;
    bool _isDead = false;
    bool _inert = false;
    BodyTouch _body;
};

} // namespace Game

namespace Game {

class EnemyGunmanSL final : public SaveableLevelObject {
public:
    int TotalHit = 0;
    bool ShowHealtAsText = false;
    std::string_view ClassName() const override { return "EnemyGunmanSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
