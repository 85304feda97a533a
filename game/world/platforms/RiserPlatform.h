#pragma once
// A stack of pieces carrying one level object on its top point. Every few counted
// hits the bottom piece breaks and the stack sinks one piece; at the last piece the
// carried gate or pickup is set down on the road and becomes interactable. The
// player running into the stack is knocked back once.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/LevelTypes.h"
#include "kit/components/Event.h"
#include "kit/components/TriggerListener.h"

namespace engine {
class MeshRenderer;
class ParticleBurst;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

class PlatformPiece : public engine::Component {
public:
    static constexpr float kDrop = 1.2f, kTargetStep = 1.5f;
    static constexpr float kMoveDuration = 0.25f, kRedDuration = 0.15f;

    // Template setup.
    engine::ParticleBurst* DestroyParticle = nullptr;
    engine::MeshRenderer* _renderer = nullptr;

    void Start() override;
    // One step down. The bottom piece (index 0) breaks and goes once it has moved;
    // when it was the only one left it takes its stack with it.
    void Move(int index, bool lastOne, std::shared_ptr<const engine::AnimationCurve> ease);
    bool IsMoving() const { return _moveTween.IsActive(); }

private:
    float _targetY = 0;
    engine::TweenHandle _moveTween;
    engine::TweenHandle _colorTween;
};

class RiserPlatform : public engine::Component, public IProjectileTarget, public IHit {
public:
    static constexpr float kHitCooldown = 0.45f, kKillInterval = 0.22f, kFreeDuration = 0.25f;

    // Template setup.
    std::vector<PlatformPiece*> _pieces; // bottom first
    int _platformHitCountThresh = 0;     // counted hits per removed piece
    engine::ParticleBurst* _hitParticle = nullptr;
    Trellan::TriggerListener* _triggerListener = nullptr; // the body, for the player
    std::shared_ptr<const engine::AnimationCurve> EaseTry;

    void Construct(PickupLinks injected) { links = injected; }

    // Called by the loader once the carried record is built under the top point.
    void SetData(engine::GameObject* createdObj, LevelObjectTypes type) {
        _createdObj.Reset(createdObj);
        _type = type;
    }
    LevelObjectTypes PlatformType() const { return _type; }
    engine::GameObject* CreatedObject() const { return _createdObj.Get(); }
    // The top point's transform, or the platform's own when the template set none.
    engine::Transform& PlatformTopPoint() const {
        engine::GameObject* top = _platformTopPoint.Get();
        return top ? top->transform() : transform();
    }
    void SetPlatformTopPoint(engine::GameObject* top) { _platformTopPoint.Reset(top); }
    void SetPlatformType(LevelObjectTypes type) { _type = type; }

    void Start() override;
    void OnDestroy() override;

    // A counted hit when not cooling down; the power does not matter.
    void Hit(float power, engine::Vector3 pos) override;
    // A blast: one hit per piece left, kKillInterval apart.
    void Kill(float power, engine::Vector3 pos);

    // Projectiles come under "RiserPlatform" and strike at the collider's point
    // nearest the shot, while pieces are left.
    std::string_view HitTag() const override { return GlobalVariables::TagRiserPlatform; }
    bool CanTakeHit() const override { return _healt > 0; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.ClosestPoint()); }

    int Health() const { return _healt; }
    int HitCount() const { return _hitCount; }
    bool IsCoolingDown() const { return _hitCooldown; }

    PickupLinks links;

private:
    void Die();
    void StopListening();
    void OnBodyEntered();
    void SetCarriedInteractable(bool value);

    engine::Ref<engine::GameObject> _platformTopPoint;
    engine::Ref<engine::GameObject> _createdObj;
    LevelObjectTypes _type = LevelObjectTypes::None;
    int _hitCount = 0;
    int _healt = 0; // pieces left
    bool _hitCooldown = false;
    Trellan::EventLinks _eventLinks;
};

} // namespace Game

namespace Game {

class RiserPlatformSL final : public SaveableLevelObject {
public:
    int PlatformType = 0; // LevelObjectTypes of the carried object
    SaveableLevelObjectPtr SaveableLevelObject;
    std::string_view ClassName() const override { return "RiserPlatformSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
    void CollectNested(std::vector<const Game::SaveableLevelObject*>& out) const override;
};

} // namespace Game
