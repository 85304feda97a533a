#pragma once
// A block lowered by hits; its share of the level's block budget comes from the
// record, the budget from ShootBlockData. It sinks and changes colour band by band
// while it is shot and, once gone, leaves its money to collect. Running into it
// knocks the player back once.
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/enemies/EnemyParts.h"
#include "game/world/levelfile/LevelRecords.h"

namespace engine {
class MeshRenderer;
}

namespace Trellan {
class TriggerListener;
}

namespace Game {

class Money;

class ShootBlock : public engine::Component, public IProjectileTarget, public IHit {
public:
    static constexpr float kColorTime = 0.15f, kSinkSpeed = 3.f;
    static constexpr float kMoneyHeight = 0.415f, kMoneyTime = 0.35f;

    // Set on the template.
    engine::WorldText* _healtTMP = nullptr;
    float _minYPos = -1.5f; // the block's local height at zero hit points
    engine::ParticleBurst* _hitParticle = nullptr;
    Money* _money = nullptr;             // waits inside, not collectable
    engine::Transform* _block = nullptr; // the part that sinks
    Trellan::TriggerListener* _triggerListener = nullptr;
    engine::MeshRenderer* _blockMeshRenderer = nullptr;

    void Construct(EnemyLinks injected) { links = injected; }
    EnemyLinks links;

    void SetData(int totalOnLevelPercentage) { _totalOnLevelPercentage = totalOnLevelPercentage; }
    int GetData() const { return _totalOnLevelPercentage; }
    int TotalHP() const { return _totalHP; }
    int CurrentHP() const { return _currentHP; }
    int TotalOnLevel() const { return _totalOnLevel; }
    // Sunk: its money left for the player.
    bool Gone() const { return _gone; }
    // The block's local height for `c` hit points.
    float Height(int c) const;

    void Start() override;
    void OnDestroy() override;
    void Hit(float power, engine::Vector3 pos) override;

    // Projectiles come under "ShootBlock" and strike at the collider's point nearest
    // the shot; a block without a table stays inert.
    std::string_view HitTag() const override { return GlobalVariables::TagShootBlock; }
    bool CanTakeHit() const override { return !_inert && !_gone; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.ClosestPoint()); }

private:
    void Paint(int c, bool tween);
    void OnSunk();
    void OnBodyEnter();

    int _totalOnLevelPercentage = 0;
    int _totalOnLevel = 0;
    int _totalHP = 0;
    int _currentHP = 0;
    bool _inert = false;
    bool _gone = false;
    engine::TweenHandle _moveTween;
    engine::TweenHandle _colorTween;
    BodyTouch _body;
};

} // namespace Game

namespace Game {

class ShootBlockSL final : public SaveableLevelObject {
public:
    int TotalOnLevelPercentage = 0;
    std::string_view ClassName() const override { return "ShootBlockSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
