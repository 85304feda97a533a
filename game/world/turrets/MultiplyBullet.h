#pragma once
// The bullet-splitting turrets: a projectile flying into one leaves from every exit
// point, each copy with the incoming power, speed and range, and the turret spins
// faster with every split. The kinds differ only by their templates' exits.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/components/Cooldown.h"
#include "kit/feedback/Feedback.h"
#include "kit/shell/Types.h"

namespace engine {
class Animator;
class Collider;
class ParticleBurst;
namespace di {
class Container;
}
} // namespace engine

namespace Game {

class IGunLevelSource;
class ShooterObject;
class ObjectPooler;
class PetProjectilePool;

enum class MultiplyBulletGunTypes : int { None = 0, Double = 1, MultiGear = 2, Double_Cross = 3 };

// A pet's projectile as a turret sees it. Pets bind their projectile component to
// this; while there are none, no projectile is a pet projectile.
class IPetProjectile {
public:
    virtual ~IPetProjectile() = default;
    virtual float Speed() const = 0;
    virtual float Range() const = 0;
    virtual float Power() const = 0;
    virtual void InitData(float speed, float range, float power, float rotationY) = 0;
};

// The pet's shooter: which kind of projectile the pet fires. None bound: no pet.
class IPetShooter {
public:
    virtual ~IPetShooter() = default;
    virtual Trellan::PetTypes PetProjectileType() const = 0;
};

// One exit: its world position and yaw, and the effect played there.
class MultiplyBulletCreatePoint : public engine::Component {
public:
    engine::ParticleBurst* _explosionFx = nullptr;
    void PlayParticle();
};

class MultiplyBulletAnimation : public engine::Component {
public:
    engine::Animator* _animator = nullptr;
    engine::Animator* Animator() const { return _animator; }
    void AnimationDouble();
    void AnimationIdle();
};

// The turret's spinning part.
class MultiplyRotate : public engine::Component {
public:
    static constexpr float kSlowDownRate = 3.f; // speed units per second

    float _targetY = 1;
    float _topTargetY = 1;
    float _currentSpeed = 0;
    float _additionalSpeedByHit = 1;
    float _topSpeed = 5;
    float _additionalYByHit = 0;

    MultiplyRotate();
    void SetCoolDownDuration(float seconds);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // One split: more spin, cooldown from zero.
    void Boost();
    bool Slowing() const { return _slowing; }
    float CoolDownDuration() const { return _coolDownDuration; }

private:
    float _coolDownDuration = 1;
    Trellan::Cooldown _coolDown;
    Trellan::EventToken _finishToken = 0;
    bool _slowing = false;
};

class MultiplyBullet : public engine::Component {
public:
    // Template setup: point 0 re-launches the incoming projectile itself.
    std::vector<MultiplyBulletCreatePoint*> _createPoints;
    MultiplyBulletAnimation* _multiplyBulletAnimation = nullptr;
    MultiplyRotate* _multiplyRotate = nullptr;

    void Construct(engine::di::Optional<IGunLevelSource> gunLevel, engine::di::Optional<IPetShooter> petShooter,
                   engine::di::Optional<PetProjectilePool> petProjectilePool);
    // Without a container; either may be null.
    void Bind(IGunLevelSource* gunLevel, IPetShooter* petShooter) {
        _gunLevel = gunLevel;
        _petShooter = petShooter;
    }
    // The pools used for the extra copies: by default the incoming projectile's own
    // pool, and the pet projectiles' pool the scene binds.
    void SetPools(ObjectPooler* projectiles, PetProjectilePool* petProjectiles) {
        _projectilePool = projectiles;
        _petProjectilePool = petProjectiles;
    }

    MultiplyBulletGunTypes MultiplyType() const { return _type; }
    void SetMultiplyType(MultiplyBulletGunTypes type) { _type = type; }

    void Split(ShooterObject& projectile);
    void SplitPet(engine::GameObject& projectile, IPetProjectile& pet);

private:
    void Boost();
    int GunLevel() const;

    MultiplyBulletGunTypes _type = MultiplyBulletGunTypes::None;
    IPetShooter* _petShooter = nullptr;
    IGunLevelSource* _gunLevel = nullptr;
    ObjectPooler* _projectilePool = nullptr;
    PetProjectilePool* _petProjectilePool = nullptr;

    friend class MultiplyBulletCollision;
};

// The turret's trigger. A projectile it tags "MultipliedProjectile" gets its
// "ShooterObject" tag back once it is out of this trigger: when it leaves, or when
// it flies (or is pooled) anywhere outside it without ever having overlapped it,
// so no copy keeps a tag the pool does not hand out.
class MultiplyBulletCollision : public engine::Component {
public:
    static constexpr size_t kTrackedCapacity = 64;

    void Construct(Trellan::Feedback feedback);
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void LateUpdate() override;
    void OnDisable() override;

    MultiplyBullet* multiplyBullet() const { return _multiplyBullet; }
    size_t TrackedCount() const { return _tagged.size(); }
    // Called by the turret for each projectile it tags.
    void Track(engine::GameObject& projectile);
    void SetFeedback(Trellan::Feedback feedback) { _feedback = feedback; }

private:
    void Untag(engine::GameObject& projectile);
    bool Inside(const engine::GameObject& projectile) const;

    MultiplyBullet* _multiplyBullet = nullptr;
    engine::Collider* _collider = nullptr;
    struct Tagged {
        engine::Ref<engine::GameObject> object;
        bool overlapped = false;
    };
    std::vector<Tagged> _tagged;
    Trellan::Feedback _feedback;
};

} // namespace Game

namespace Game {

class MultiplyBulletSL final : public PlainRecord {
public:
    std::string_view ClassName() const override { return "MultiplyBulletSL"; }
};

} // namespace Game
