/*
 * Splits the box into a gameplay component, a small relay for its animator and a record that
 * carries its settings to and from a level. The record writes settings with SetData and reads them
 * with GetData; Start then turns them into running state. The relay knows nothing of the box: it
 * calls two function slots that the box fills in its Start. The accessors expose the running state
 * without allowing changes to it.
 */
#pragma once
// The ammo box: opens after its first hit, then throws bullets onto the road while
// shots take its hit points, and bursts into a last batch below its threshold.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/tween/Tween.h"
#include "game/world/collectables/CollectableRuloBullet.h"
#include "game/world/collectables/PickupLinks.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/components/Event.h"

namespace engine {
class Animator;
class Collider;
class ParticleBurst;
class WorldText;
} // namespace engine

namespace Trellan {
class TriggerListener;
}

namespace Game {

// GetData fills this by position, so the order of the fields must match the order of values there.
struct CollectableAmmoBoxData {
    float rangeX = 0;
    float rangeY = 0;
    int totalHit = 0;
    int explodeThresh = 0;
    int dropFrequence = 0;
};

// The box model's animator and the two clip events.
class AmmoBoxAnimations : public engine::Component {
public:
    // The controller's clips and the listeners in Start both use these two constants; if the names
    // differed, the box would never learn that it had opened.
    static constexpr const char* kOpenedEvent = "EventOpenedBox";
    static constexpr const char* kDestroyEvent = "EventDestroyBox";

    engine::Animator* _animator = nullptr; // set on the template
    // Filled by CollectableAmmoBox::Start with lambdas that hold a plain pointer to the box. Left
    // empty, the matching event is ignored.
    std::function<void()> OnOpenedAmmoBoxAction;
    std::function<void()> OnDestroyAmmoBoxAction;

    engine::Animator* Animator() const { return _animator; }
    void Start() override;
    void OnDestroy() override;
    void EventOpenedBox() {
        if (OnOpenedAmmoBoxAction) OnOpenedAmmoBoxAction();
    }
    void EventDestroyBox() {
        if (OnDestroyAmmoBoxAction) OnDestroyAmmoBoxAction();
    }
    void AnimationIdle() { Trigger("Idle"); }
    void AnimationOpen() { Trigger("Open"); }
    void AnimationDeath() { Trigger("Death"); }

private:
    void Trigger(const char* name);
    // Zero stands for not registered; Start tests it and OnDestroy restores it.
    int _openedListener = 0, _destroyListener = 0;
    engine::Ref<engine::Animator> _listened;
};

class CollectableAmmoBox : public engine::Component {
public:
    // Set on the template.
    engine::WorldText* _healtTMP = nullptr;
    // Entries are removed as they are thrown, so the size is also the number of throws left.
    std::vector<CollectableRuloBullet*> _collectableBullet; // thrown from the back of the list
    AmmoBoxAnimations* _ammoBoxAnimations = nullptr;
    Trellan::TriggerListener* _triggerListener = nullptr; // relays projectiles
    // MaterialsForPower picks from these by the drawn power; when it finds none, the bullet gets a
    // default BulletMaterials.
    std::vector<BulletMaterials> _materials;
    engine::ParticleBurst* _openingParticle = nullptr;
    engine::ParticleBurst* _openedParticle = nullptr;
    engine::ParticleBurst* _puffParticle = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    // Stores the limits without touching _currentHit, so call it before Start.
    void SetData(float rangeX, float rangeY, int totalHit, int explodeThresh, int dropFrequence) {
        _powerRandomRange = {rangeX, rangeY};
        _totalHit = totalHit;
        _explodeCountThreshold = explodeThresh;
        _ammoDropFrequence = dropFrequence;
    }
    // Returns the configured total, not the points left, so saving a box that has been shot still
    // records its full strength.
    CollectableAmmoBoxData GetData() const {
        return {_powerRandomRange.x, _powerRandomRange.y, _totalHit, _explodeCountThreshold, _ammoDropFrequence};
    }

    int CurrentHit() const { return _currentHit; }
    int Remaining() const { return _remaining; }
    bool Destroyed() const { return _destroyed; }
    bool BoxOpened() const { return _boxOpened; }
    int WaitingBullets() const { return int(_collectableBullet.size()); }

    void Start() override;
    void OnDestroy() override;
    void OnHit(Trellan::TriggerListener& listener, engine::Collider& other);
    void EventOpenedBox();

private:
    void ThrowProcess(engine::Collider& other);
    void ThrowBullets(int count);
    void ThrowBullet();
    void DestroyBox();
    void SetLabel();

    // Points left, kept between 0 and _totalHit by ThrowProcess; this is the number on the label.
    int _currentHit = 0;
    engine::Vector2 _powerRandomRange{0}; // x lowest, y highest thrown power
    int _totalHit = 0;
    // Landing exactly on this value throws one bullet; falling below it sets off the final batch
    // and removes the box.
    int _explodeCountThreshold = 0;
    // Points of power per thrown bullet. Zero turns off the counted drops, though landing exactly
    // on the threshold still throws one.
    int _ammoDropFrequence = 0;
    bool _firstHit = false;
    bool _boxOpened = false;
    bool _destroyed = false;
    bool _removing = false;
    // Power not yet turned into a bullet, smaller than a positive _ammoDropFrequence after each
    // shot. At zero frequency it just adds up.
    int _remaining = 0;
    engine::TweenHandle _jumpTween;
    Trellan::EventLinks _eventLinks;
};

} // namespace Game

namespace Game {

class AmmoBoxSL final : public SaveableLevelObject {
public:
    float PowerRandomRangeX = 0;
    float PowerRandomRangeY = 0;
    int TotalHit = 0;
    int ExplodeCountThreshold = 0;
    int AmmoDropFrequence = 0;
    std::string_view ClassName() const override { return "AmmoBoxSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
