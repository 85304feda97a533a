#pragma once
// A barrel that blows up when its hit points are gone, damaging what stands in its
// blast: another barrel there goes off in turn.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/enemies/EnemyParts.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/components/Event.h"

namespace Trellan {
class TriggerListener;
}

namespace Game {

class ExplosiveBarrel : public engine::Component, public IProjectileTarget, public IHit {
public:
    static constexpr float kShrinkTime = 0.15f;

    // Set on the template.
    engine::ParticleBurst* _hitParticle = nullptr;
    engine::ParticleBurst* _explosionParticle = nullptr;
    engine::WorldText* _healtTMP = nullptr;
    Trellan::TriggerListener* _triggerListener = nullptr; // the blast

    void Construct(EnemyLinks injected) { links = injected; }
    EnemyLinks links;

    void SetData(int hp, int damage) {
        _totalHP = hp;
        _damage = damage;
    }
    std::pair<int, int> GetData() const { return {_totalHP, _damage}; }
    int CurrentHP() const { return _currentHP; }
    bool Exploded() const { return _exploded; }
    // Objects inside the blast now, one entry per entry into it.
    size_t InBlast() const { return _hitList.size(); }

    void Start() override;
    void OnDestroy() override;
    void Hit(float power, engine::Vector3 pos) override;

    // Projectiles come under "Enemy/ExplosiveBarrel" and strike at the collider's
    // point nearest the shot.
    std::string_view HitTag() const override { return GlobalVariables::TagExplosiveBarrel; }
    bool CanTakeHit() const override { return _currentHP >= 1; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.ClosestPoint()); }

private:
    void Explode();
    void StopListening();

    int _totalHP = 0;
    int _currentHP = 0;
    int _damage = 0;
    bool _exploded = false;
    std::vector<engine::Ref<engine::GameObject>> _hitList;
    Trellan::EventLinks _eventLinks;
};

} // namespace Game

namespace Game {

class ExplosiveBarrelSL final : public SaveableLevelObject {
public:
    int Health = 0;
    int Damage = 0;
    std::string_view ClassName() const override { return "ExplosiveBarrelSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
