#pragma once
// Base of the breakable pickups (cylinder, fracture, capacity): health drives a
// break animation, which runs forward after each hit until the part of the clip
// matching the damage taken has played.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "game/player/gun/IHit.h"
#include "game/world/collectables/PickupLinks.h"

namespace engine {
class Animator;
class WorldText;
class ParticleBurst;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

enum class AnimationPlayStates : int { None = 0, Forward = 1, Stop = 2 };

class CollectableAnimated : public engine::Component, public IProjectileTarget {
public:
    static constexpr const char* kAnimationSpeed = "AnimationSpeed";

    // Set on the template.
    engine::Animator* _animator = nullptr;
    engine::WorldText* _healtTMP = nullptr;
    engine::ParticleBurst* _hitParticle = nullptr;

    void Construct(PickupLinks injected) { links = injected; }
    PickupLinks links;

    float Healt() const { return _healt; }
    void SetHealt(float healt) { _healt = healt; }
    float CurrentHealt() const { return _currentHealt; }
    float TargetFrame() const { return _targetFrame; }
    bool AnimationRunning() const { return _animationStart; }
    int ActivateIndex() const { return _activateIndex; }

    bool Dead = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    virtual void SetAnimationSpeed(AnimationPlayStates state);
    virtual void Hit(float power, engine::Vector3 pos);
    // A hit of 1 without sound; nothing in play calls it.
    virtual void Hit(engine::Vector3 pos);
    virtual void PlaySoundHit() { links.PlayRandom(Trellan::AudioClipType::BulletHit); }
    virtual void SetHealtTMP();

    // Projectiles: a live one takes the hit at the collider's point nearest the shot.
    bool CanTakeHit() const override { return !Dead; }
    void OnProjectileHit(const HitInfo& hit) override { Hit(hit.power, hit.ClosestPoint()); }

protected:
    // Normalised time of layer 0's current state.
    float AnimationTime() const;
    void PlayHitParticle(const engine::Vector3& pos);
    void HideHealthLabel();

    float _healt = 0;
    float _currentHealt = 0;
    float _targetFrame = 0;
    bool _animationStart = false;
    int _activateIndex = 0;
    int _speedId = 0;

private:
    void TakeHit(float power, const engine::Vector3& pos, bool feedback);
};

} // namespace Game
