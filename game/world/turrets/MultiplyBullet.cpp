/*
 * Splits a projectile that enters a turret: the incoming one is launched again from the first
 * exit, and pooled copies leave from the others. The trigger component picks projectiles by tag
 * and passes them to the turret, which gives them the multiplied tag before launch so that they
 * are not split again. The same component remembers the retagged projectiles and hands the shooter
 * tag back once they are outside. A split also boosts the spinning head, which slows down when
 * hits stop coming. The template code at the end fixes the exits and looks of each turret type.
 */
#include "game/world/turrets/MultiplyBullet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/gun/GunSeams.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadKinds.h"
#include "kit/common/RunnerUtilities.h"

namespace Game {

using Game::GlobalVariables;

namespace {
const std::string kShooterTag(GlobalVariables::TagShooterObject);
const std::string kMultipliedTag(GlobalVariables::TagMultipliedProjectile);
const int kFireHash = engine::Animator::StringToHash("Fire");
const int kIdleHash = engine::Animator::StringToHash("Idle");
} // namespace

// ---- parts ---------------------------------------------------------------------
void MultiplyBulletCreatePoint::PlayParticle() {
    if (_explosionFx) _explosionFx->Emit(10, transform().position());
}

void MultiplyBulletAnimation::AnimationDouble() {
    if (!_animator) return;
    // Pending triggers are cleared first, so a leftover Idle cannot play after the Fire set here.
    Trellan::RunnerUtilities::ResetAllAnimatorTriggers(*_animator);
    _animator->SetTrigger(kFireHash);
}

void MultiplyBulletAnimation::AnimationIdle() {
    if (!_animator) return;
    Trellan::RunnerUtilities::ResetAllAnimatorTriggers(*_animator);
    _animator->SetTrigger(kIdleHash);
}

// ---- spin ----------------------------------------------------------------------
MultiplyRotate::MultiplyRotate() : _coolDown(_coolDownDuration) {}

void MultiplyRotate::SetCoolDownDuration(float seconds) {
    _coolDownDuration = seconds;
    // The timer was constructed with the earlier duration and holds its own value, so both have to
    // change.
    _coolDown.SetDuration(seconds);
}

void MultiplyRotate::Awake() {
    // The timer only raises a flag; the slowing itself happens in Update. The token is kept
    // because the handler captures this and must be removed in OnDestroy.
    _finishToken = _coolDown.OnFinishSignal.Add([this] { _slowing = true; });
}

void MultiplyRotate::OnDestroy() { _coolDown.OnFinishSignal.Remove(_finishToken); }

// Each hit raises turn rate and speed up to their caps and restarts the timer, so slowing begins
// only after a full cooldown without a hit. With the template's numbers the rate climbs from 60 by
// 30 and reaches its cap of 360 on the tenth hit.
void MultiplyRotate::Boost() {
    _targetY = std::min(_targetY + _additionalYByHit, _topTargetY);
    _currentSpeed = std::clamp(_currentSpeed + _additionalSpeedByHit, 0.f, _topSpeed);
    _slowing = false;
    _coolDown.Restart();
}

void MultiplyRotate::Update() {
    const float dt = runtime().time().deltaTime;
    if (_currentSpeed != 0) {
        engine::Transform& t = transform();
        // The rate is the product of both values in degrees per second: 90 at speed 2 turns the
        // head 180 degrees each second, whatever the frame rate.
        const engine::Quaternion spin = glm::angleAxis(glm::radians(_targetY * dt * _currentSpeed), engine::Vector3(0, 1, 0));
        t.SetLocalRotation(t.localRotation() * spin);
    }
    if (!_slowing) return;
    // Clamping to exactly 0 matters, because the test above skips the rotation only at that value.
    _currentSpeed = std::max(0.f, _currentSpeed - kSlowDownRate * dt);
    if (_currentSpeed <= 0) {
        _slowing = false;
        _targetY = transform().eulerAngles().y;
    }
}

// ---- turret --------------------------------------------------------------------
void MultiplyBullet::Construct(engine::di::Optional<IGunLevelSource> gunLevel,
                               engine::di::Optional<IPetShooter> petShooter,
                               engine::di::Optional<PetProjectilePool> petProjectilePool) {
    Bind(gunLevel, petShooter);
    // A pool that is already set wins; the injected one only fills the gap.
    if (!_petProjectilePool) _petProjectilePool = petProjectilePool;
    engine::GameObject::InternTag(kMultipliedTag); // split projectiles take it in play
}

int MultiplyBullet::GunLevel() const { return _gunLevel ? _gunLevel->GetGunLevel() : 0; }

void MultiplyBullet::Boost() {
    if (_multiplyBulletAnimation) _multiplyBulletAnimation->AnimationDouble();
    if (_multiplyRotate) _multiplyRotate->Boost();
}

namespace {
float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

MultiplyBulletCollision* TrackerOf(const MultiplyBullet& turret) {
    return turret.gameObject().GetComponent<MultiplyBulletCollision>();
}
} // namespace

void MultiplyBullet::Split(ShooterObject& projectile) {
    if (_createPoints.empty()) return;
    Boost();
    MultiplyBulletCollision* tracker = TrackerOf(*this);
    engine::GameObject& incoming = projectile.gameObject();
    // Read before the projectile is initialised again, because the copies are launched with the
    // same values.
    const float power = projectile.GetPower();
    const float speed = projectile.Speed();
    const float range = projectile.Range();
    const int gunLevel = GunLevel();
    engine::Transform* flightParent = projectile.transform().parent();

    incoming.SetActive(false);
    // The tag has to change before the object is active again: OnTriggerEnter accepts only the
    // shooter tag, so the re-launched projectile is not split a second time.
    incoming.SetTag(kMultipliedTag);
    if (tracker) tracker->Track(incoming);
    // Re-launched below: its old trail goes back first, or it would stay lit and
    // never be handed out again.
    projectile.ClearTrail();
    MultiplyBulletCreatePoint* first = _createPoints[0];
    projectile.SetPower(power);
    if (first) projectile.transform().SetPosition(first->transform().position());
    // Without a first exit the projectile stays where it is and keeps its own heading.
    projectile.InitData(speed, range, first ? Yaw(first->transform()) : Yaw(projectile.transform()), gunLevel);
    incoming.SetActive(true);
    if (first) first->PlayParticle();

    // Copies come from the pool set here, else from the incoming projectile's own.
    ObjectPooler* pool = _projectilePool ? _projectilePool : projectile.home();
    // Starts at 1 because the incoming projectile took exit 0; three exits therefore need two
    // copies. A missing exit or an empty-handed pool costs only that one copy.
    for (size_t i = 1; i < _createPoints.size(); ++i) {
        MultiplyBulletCreatePoint* point = _createPoints[i];
        ShooterObject* copy = pool && point ? pool->GetPooledObject(kShooterTag) : nullptr;
        if (!copy) continue;
        copy->gameObject().SetTag(kMultipliedTag);
        if (tracker) tracker->Track(copy->gameObject());
        // Copies fly under the same parent as the incoming projectile, wherever the pool keeps
        // them.
        if (flightParent && copy->transform().parent() != flightParent) copy->transform().SetParent(flightParent, true);
        copy->transform().SetPosition(point->transform().position());
        copy->SetPower(power);
        copy->InitData(speed, range, Yaw(point->transform()), gunLevel);
        // Activated last, so that tag, position, power and flight data are in place when the copy
        // appears.
        copy->gameObject().SetActive(true);
        point->PlayParticle();
        point->PlayParticle();
    }
}

// Follows the same steps as Split, but power travels through InitData, and there is no trail, gun
// level or flight parent to handle.
void MultiplyBullet::SplitPet(engine::GameObject& projectile, IPetProjectile& pet) {
    if (_createPoints.empty()) return;
    Boost();
    MultiplyBulletCollision* tracker = TrackerOf(*this);
    const float power = pet.Power(), speed = pet.Speed(), range = pet.Range();

    projectile.SetActive(false);
    projectile.SetTag(kMultipliedTag);
    if (tracker) tracker->Track(projectile);
    MultiplyBulletCreatePoint* first = _createPoints[0];
    if (first) projectile.transform().SetPosition(first->transform().position());
    pet.InitData(speed, range, power, first ? Yaw(first->transform()) : Yaw(projectile.transform()));
    projectile.SetActive(true);
    if (first) first->PlayParticle();

    PetProjectilePool* pool = _petProjectilePool;
    const Trellan::PetTypes kind = _petShooter ? _petShooter->PetProjectileType() : Trellan::PetTypes::None;
    for (size_t i = 1; i < _createPoints.size(); ++i) {
        MultiplyBulletCreatePoint* point = _createPoints[i];
        // The kind of copy comes from the pet shooter, not from the incoming projectile, and is
        // None without a shooter. With no pool only the incoming projectile is launched again.
        engine::GameObject* copy = pool && point ? pool->GetPetProjectileItem(kind) : nullptr;
        IPetProjectile* copyPet = copy ? copy->GetComponent<IPetProjectile>() : nullptr;
        if (!copyPet) continue;
        copy->SetTag(kMultipliedTag);
        if (tracker) tracker->Track(*copy);
        copy->transform().SetPosition(point->transform().position());
        copyPet->InitData(speed, range, power, Yaw(point->transform()));
        copy->SetActive(true);
        point->PlayParticle();
        point->PlayParticle();
    }
}

// ---- trigger -------------------------------------------------------------------
void MultiplyBulletCollision::Construct(Trellan::Feedback feedback) { _feedback = feedback; }

// Reserving up front keeps Track from allocating in play until more than this many projectiles are
// held at once.
void MultiplyBulletCollision::Awake() { _tagged.reserve(kTrackedCapacity); }

void MultiplyBulletCollision::Start() {
    _multiplyBullet = gameObject().GetComponent<MultiplyBullet>();
    _collider = gameObject().GetComponent<engine::Collider>();
}

void MultiplyBulletCollision::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(GlobalVariables::TagShooterObject)) return;
    // A projectile can enter before Start has run, so the sibling components are looked up here
    // when still missing.
    if (!_multiplyBullet) Start();
    engine::GameObject& go = other.gameObject();
    IProjectile* p = go.GetComponent<IProjectile>();
    // An object with both interfaces counts as a shooter projectile, since the pet interface is
    // tried only when the first is absent.
    IPetProjectile* pet = p ? nullptr : go.GetComponent<IPetProjectile>();
    if (!p && !pet) return;
    if (_multiplyBullet) {
        // Split needs the concrete ShooterObject; another IProjectile type passes through
        // unchanged.
        if (auto* shooterObject = dynamic_cast<ShooterObject*>(p)) _multiplyBullet->Split(*shooterObject);
        else if (pet) _multiplyBullet->SplitPet(go, *pet);
    }
    _feedback.Vibrate(Trellan::HapticType::Light);
}

void MultiplyBulletCollision::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(GlobalVariables::TagMultipliedProjectile)) return;
    // Re-launching a projectile raises its exit at once; it still stands in here.
    if (other.gameObject().activeInHierarchy() && Inside(other.gameObject())) return;
    Untag(other.gameObject());
}

void MultiplyBulletCollision::Track(engine::GameObject& projectile) {
    // One entry per object: a projectile split again while still listed must not be added twice.
    for (const Tagged& t : _tagged)
        if (t.object.Get() == &projectile) return;
    _tagged.push_back({engine::Ref<engine::GameObject>(&projectile), false});
}

void MultiplyBulletCollision::Untag(engine::GameObject& projectile) {
    // The tag is changed back only if it is still the multiplied one, so a tag given elsewhere in
    // the meantime survives. The erase below also sweeps out entries whose object is gone.
    if (projectile.CompareTag(GlobalVariables::TagMultipliedProjectile)) projectile.SetTag(kShooterTag);
    std::erase_if(_tagged, [&projectile](const Tagged& t) { return t.object.Get() == &projectile || !t.object.Get(); });
}

bool MultiplyBulletCollision::Inside(const engine::GameObject& projectile) const {
    // A missing or disabled trigger counts as outside, which makes LateUpdate release the
    // projectiles it still lists.
    if (!_collider || !_collider->isActiveAndEnabled()) return false;
    const auto* c = projectile.GetComponent<engine::Collider>();
    return c && engine::shapes::Overlap(c->worldShape(), _collider->worldShape());
}

void MultiplyBulletCollision::LateUpdate() {
    // Out of the trigger (flown off, pooled) without an exit: the tag goes back.
    for (size_t i = 0; i < _tagged.size();) {
        engine::GameObject* go = _tagged[i].object.Get();
        if (go && go->activeInHierarchy() && Inside(*go)) {
            ++i;
            continue;
        }
        if (go && go->CompareTag(GlobalVariables::TagMultipliedProjectile)) go->SetTag(kShooterTag);
        // The last entry fills the gap and i stays put, so the moved entry is tested next. With A,
        // B, C and A leaving, the list becomes C, B and index 0 is checked again. Order in the
        // list carries no meaning.
        _tagged[i] = _tagged.back();
        _tagged.pop_back();
    }
}

void MultiplyBulletCollision::OnDisable() {
    // A disabled component gets no LateUpdate, so the tags go back here; otherwise projectiles
    // still in flight would keep the multiplied tag and later turrets would ignore them.
    for (Tagged& t : _tagged)
        if (engine::GameObject* go = t.object.Get(); go && go->CompareTag(GlobalVariables::TagMultipliedProjectile))
            go->SetTag(kShooterTag);
    _tagged.clear();
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(MultiplyBullet)
GR_ROAD_FAMILY(Turrets, MultiplyBullet, MultiplyType)
GR_ROAD_VARIANT(DoubleGateGun, MultiplyBulletGunTypes::Double)
GR_ROAD_VARIANT(MultiGearGun, MultiplyBulletGunTypes::MultiGear)
GR_ROAD_VARIANT(DoubleGateGunCross, MultiplyBulletGunTypes::Double_Cross)
GR_ROAD_RECORD(MultiplyBulletSL)

// ---- the template ----------------------------------------------------------------

namespace {

using namespace parts;

// Sideways offset from the turret's middle, and heading in degrees.
struct Exit {
    float x, yaw;
};

struct TurretLook {
    Color color;
    std::vector<Exit> exits;
};

// Returns references to static tables, so callers may keep them. A type without its own case gets
// the double look.
const TurretLook& LookOf(MultiplyBulletGunTypes type) {
    static const TurretLook kDouble{{0.6f, 0.3f, 0.9f, 1.f}, {{-0.35f, 0}, {0.35f, 0}}};
    static const TurretLook kMultiGear{{0.95f, 0.45f, 0.75f, 1.f}, {{0, 0}, {-0.45f, -15}, {0.45f, 15}}};
    // Each exit is turned inwards, so the two paths cross: 0.35 to the side at 20 degrees meets
    // the middle about 0.96 ahead of the exits.
    static const TurretLook kCross{{0.35f, 0.4f, 0.95f, 1.f}, {{-0.35f, 20}, {0.35f, -20}}};
    switch (type) {
    case MultiplyBulletGunTypes::MultiGear: return kMultiGear;
    case MultiplyBulletGunTypes::Double_Cross: return kCross;
    default: return kDouble;
    }
}

// Exits stand past the trigger's far side, so a copy never starts inside it.
constexpr float kExitZ = 0.9f;

} // namespace

GameObject* BuildTurret(Scene& s, Transform* parent, const RoadKind& kind) {
    const auto type = static_cast<MultiplyBulletGunTypes>(kind.variant);
    const TurretLook& look = LookOf(type);
    GameObject* go = s.CreateObject(std::string(kind.name), parent);
    // The trigger widens with the number of exits: 1.2 for two and 1.55 for three, which keeps the
    // outermost exit at 0.45 within its half width.
    const float width = 0.5f + 0.35f * float(look.exits.size());
    AddTrigger(*go, {width, 1.6f, 0.8f}, {0, 0.8f, 0}, "");
    AddMesh(*go, BuiltinMesh::Cylinder, {width * 0.8f, 0.35f, 0.7f}, Material(Shade(look.color, 0.7f)), {0, 0.175f, 0});
    auto* turret = go->AddComponent<MultiplyBullet>();
    turret->SetMultiplyType(type);
    go->AddComponent<MultiplyBulletCollision>();

    GameObject* head = s.CreateObject("Head", &go->transform());
    head->transform().SetLocalPosition({0, 0.45f, 0});
    AddMesh(*head, BuiltinMesh::Gear, {width * 0.7f, 0.15f, width * 0.7f}, Material(look.color, Shade(look.color, 0.3f)));
    auto* spin = head->AddComponent<MultiplyRotate>();
    spin->_targetY = 60;
    spin->_topTargetY = 360;
    spin->_additionalYByHit = 30;
    spin->_additionalSpeedByHit = 1;
    spin->_topSpeed = 5;
    // Goes through the setter, because the timer already exists by now and would not notice a
    // change to the field alone.
    spin->SetCoolDownDuration(1);
    turret->_multiplyRotate = spin;

    auto barrelMaterial = Material({0.25f, 0.25f, 0.3f, 1.f});
    for (size_t i = 0; i < look.exits.size(); ++i) {
        const Exit& e = look.exits[i];
        GameObject* point = s.CreateObject("Exit_" + std::to_string(i), &go->transform());
        point->transform().SetLocalPosition({e.x, 0.5f, kExitZ});
        // Split reads the world yaw of this point, so exits turn along with a rotated turret.
        point->transform().SetLocalEulerAngles({0, e.yaw, 0});
        Part(s, &go->transform(), "Barrel_" + std::to_string(i), BuiltinMesh::Cube, {0.18f, 0.18f, 0.6f}, barrelMaterial,
             {e.x, 0.5f, 0.45f});
        auto* exit = point->AddComponent<MultiplyBulletCreatePoint>();
        auto* fx = point->AddComponent<engine::ParticleBurst>();
        fx->settings.color = look.color;
        fx->settings.speed = 2;
        exit->_explosionFx = fx;
        // Order matters: the first entry launches the incoming projectile and the rest launch
        // copies. On the three-exit turret that first one is the straight middle exit.
        turret->_createPoints.push_back(exit);
    }
    return go;
}

} // namespace Game
