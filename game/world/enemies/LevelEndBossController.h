#pragma once
// The boss at the end of a calendar level: whole hit points and BossKilledSignal at
// its death; running into it knocks the player back once and ends the calendar game.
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

class LevelEndBossController : public engine::Component, public IProjectileTarget, public IHit {
public:
    static constexpr float kShrinkTime = 0.3f;

    // Set on the template.
    engine::Animator* _animator = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;
    Trellan::TriggerListener* _triggerListener = nullptr;
    engine::WorldText* _hpText = nullptr;

    void Construct(EnemyLinks injected);
    EnemyLinks links;

    void SetData(int totalHit) { _totalHit = totalHit; }
    int TotalHit() const { return _totalHit; }
    int CurrentHP() const { return _currentHP; }
    bool IsDead() const { return _isDead; }

    void Start() override;
    void OnDestroy() override;
    void Hit(float power, engine::Vector3 pos) override;

    // Projectiles come under "CalendarBoss" and strike at the projectile's own position.
    std::string_view HitTag() const override { return GlobalVariables::TagCalendarBoss; }
    bool CanTakeHit() const override { return true; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.projectilePosition); }

private:
    void Die();
    void OnBodyEnter();

    int _totalHit = 0;
    int _currentHP = 0;
    bool _isDead = false;
    bool _touched = false;
    BodyTouch _body;
};

} // namespace Game

namespace Game {

class LevelEndBossSL final : public SaveableLevelObject {
public:
    int TotalHit = 0;
    std::string_view ClassName() const override { return "LevelEndBossSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
