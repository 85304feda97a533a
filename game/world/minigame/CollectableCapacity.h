#pragma once
// The capacity pickup: shots run its clip, whose events add gears (up to ten); once
// shot it is collected as the player passes, rolls onto the active station and
// parks there until the player runs in, then flies into the hand and adds its gears
// to the magazine. RootTransform is the object the level record places.
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/IHit.h"
#include "game/world/collectables/CollectableAnimated.h"
#include "game/world/levelfile/LevelRecords.h"

namespace Game {

class CollectableCapacity;
class MiniGameBase;

// The pickup's display: a fill and "n / 10".
class CollectableCapacityProgress : public engine::Component {
public:
    engine::Transform* _progressIMG = nullptr; // its x scale is the fill
    engine::WorldText* _gearCountTMP = nullptr;

    void Calculate(float fill);
    void SetGearCountTMP(int val);
    void Hide() { gameObject().SetActive(false); }
    float Fill() const { return _fill; }

private:
    float _fill = -1;
};

// Moves the pickup from the conveyor onto a gear point, and from there to the hand.
class CapacityGearMovement : public engine::Component {
public:
    CollectableCapacity* _collectableCapacity = nullptr;
    engine::Transform* _capacityParent = nullptr; // what travels

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    // Parks on the active station's next free gear point.
    void Move();
    void MoveToHand(int index, bool lastOne);
    MiniGameBase* Station() const { return _station.Get(); }

private:
    engine::Ref<MiniGameBase> _station;
    engine::TweenHandle _moveTween;
};

class CollectableCapacity : public CollectableAnimated, public IHit {
public:
    static constexpr const char* kActivateGearEvent = "EventActivateGear";
    static constexpr float kJumpTime = 0.25f;

    // Set on the template.
    engine::ParticleBurst* _hitParticle2 = nullptr; // one puff per gear
    CapacityGearMovement* _capacityGearMovement = nullptr;
    CollectableCapacityProgress* _collectableCapacityProgress = nullptr;

    // The root the record places; the pickup's own object when the template set none.
    engine::Transform& RootTransform() const {
        engine::GameObject* root = _rootTransform.Get();
        return root ? root->transform() : transform();
    }
    void SetRootTransform(engine::GameObject* root) { _rootTransform.Reset(root); }
    bool IsCollected() const { return _isCollected; }
    bool IsHit() const { return _isHit; }
    int GetGearCount() const { return _activateIndex; }

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void Hit(float power, engine::Vector3 pos) override;
    using CollectableAnimated::Hit;
    void PlaySoundHit() override { links.PlayRandom(Trellan::AudioClipType::CapacityWheelHit); }
    void EventActivateGear();

    std::string_view HitTag() const override { return GlobalVariables::TagCollectableCapacity; }
    bool CanTakeHit() const override { return !Dead && !_isCollected; }

private:
    void Collect();

    engine::Ref<engine::GameObject> _rootTransform;
    bool _isHit = false;
    bool _isCollected = false;
    float _speed = 13;
    float _collectOffset = 2;
    float _zOffset = 5;
    int _gearListener = 0;
    engine::Ref<engine::Animator> _listened;
};

} // namespace Game

namespace Game {

class CollectableCapacitySL final : public SaveableLevelObject {
public:
    float Healt = 0;
    Game::TransformVariables Position; // never filled; read and ignored
    std::string_view ClassName() const override { return "CollectableCapacitySL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
