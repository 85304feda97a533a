/*
 * Runs the gates a player shoots at and walks through, and builds, saves and loads them for a
 * level. A projectile goes through GateCollision to Gate::AddGateValue, which knocks off lock
 * pieces first and changes the value after that; the player goes to SetTriggered, which gives the
 * effect once and shrinks the gate away. SetData has to come before Start, because Start makes the
 * locks and labels from it. The gate hangs directly under a holder with the Moveable, and saving,
 * moving and the hit shake all work through that parent.
 */
#include "game/world/gates/Gate.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/TemplateParts.h"
#include "game/player/PlayerManager.h"
#include "game/player/gun/IHit.h"
#include "game/player/gun/PlayerShooter.h"
#include "game/world/levelfile/RoadKindParts.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/movers/Moveable.h"
#include "game/world/stairs/StairsController.h"
#include "kit/common/RunnerUtilities.h"
#include "kit/components/Collision.h"
#include "kit/components/SceneComponents.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"

namespace Game {

using Game::GlobalVariables;

// Finds a parent for things that must outlive the gate, such as thrown lock pieces and the freed
// money. Without an active level it falls back on the topmost object above the caller.
engine::Transform& LevelRootFor(Trellan::LevelManager* levelManager, engine::Transform& self) {
    if (levelManager)
        if (engine::GameObject* root = levelManager->GetActiveLevelGameObject()) return root->transform();
    return *self.root();
}

// Rounds to the nearest whole number, halves away from zero: 2.5 reads "+3" and -2.5 reads "-3".
// Stairs show the same 2.5 as "3", without the sign. The longest 64-bit number with its sign fits
// the buffer easily.
std::string GateValueText(GateType type, float value) {
    const long long shown = std::llround(value);
    char buf[32];
    if (type != GateType::Stairs && value > 0) std::snprintf(buf, sizeof buf, "+%lld", shown);
    else std::snprintf(buf, sizeof buf, "%lld", shown);
    return buf;
}

// ---- lock bar ------------------------------------------------------------------
void GateLockBar::SetFillAmount(float amount) {
    _amount = std::clamp(amount, 0.f, 1.f);
    if (!_fill) return;
    engine::Vector3 s = _fill->localScale();
    // The amount is written as the x scale itself, so the fill has to be modelled full at a scale
    // of 1.
    _fill->SetLocalScale({_amount, s.y, s.z});
}

// ---- gate ----------------------------------------------------------------------
Moveable* Gate::ParentMoveable() const {
    // Looks at the direct parent and no higher, so an object put between the holder and the gate
    // would hide the mover from loading and saving.
    engine::Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<Moveable>() : nullptr;
}

// The optional services may be absent and are then stored as null, which is why the code below
// tests them at each use.
void Gate::Construct(engine::di::Container& container, engine::di::Optional<engine::di::SignalBus> signalBus,
                     engine::di::Optional<PlayerManager> playerManager,
                     engine::di::Optional<Trellan::LevelManager> levelManager,
                     engine::di::Optional<PlayerShooter> playerShooter,
                     engine::di::Optional<UpgradeDataChecker> upgradeDataChecker, Trellan::Feedback feedback) {
    _container = &container;
    _signalBus = signalBus;
    _playerManager = playerManager;
    _levelManager = levelManager;
    _playerShooter = playerShooter;
    _upgradeDataChecker = upgradeDataChecker;
    _feedback = feedback;
}

// Wires the gate by hand. The player manager and level manager are not among the arguments and
// keep what they had.
void Gate::Bind(engine::di::SignalBus* signalBus, PlayerShooter* playerShooter, UpgradeDataChecker* upgradeDataChecker,
                engine::di::Container* container, Trellan::Feedback feedback) {
    _signalBus = signalBus;
    _playerShooter = playerShooter;
    _upgradeDataChecker = upgradeDataChecker;
    _container = container;
    _feedback = feedback;
}

// The shooter is looked up when first needed and then remembered, since the player may not exist
// yet when the gate is wired.
PlayerShooter* Gate::Shooter() {
    if (!_playerShooter && _playerManager)
        if (PlayerBase* player = _playerManager->Player()) _playerShooter = player->PlayerShooter();
    return _playerShooter;
}

// An injected checker wins; otherwise the shooter's own is borrowed and kept.
UpgradeDataChecker* Gate::Checker() {
    if (!_upgradeDataChecker)
        if (PlayerShooter* shooter = Shooter()) _upgradeDataChecker = shooter->_upgradeDataChecker;
    return _upgradeDataChecker;
}

void Gate::SetData(const GateData& data) {
    _gateType = data.GateType;
    const bool valueGate = _gateType == Game::GateType::Fire_Rate || _gateType == Game::GateType::Fire_Range;
    // The record's value counts for rate, range and stairs gates, and its multiplier for rate and
    // range alone. Other types keep the numbers they already have.
    if (valueGate || _gateType == Game::GateType::Stairs) _value = data.Value;
    if (valueGate) _multiplierValue = data.MultiplierValue;
    // A record can add a lock but never takes one off: with Lock false, the gate's existing lock
    // settings stay.
    if (data.Lock) {
        Lock = true;
        _lockType = data.LockType;
        _lockCount = data.LockCount;
    }
    if (data.MoveableActiveness && data.MoveableVariables) {
        // Both the gate's own position and the mover's settings apply to moving gates alone. A
        // standing gate keeps its place under the holder.
        transform().SetPosition(ToVector(data.GateModelPosition));
        if (Moveable* mover = ParentMoveable()) {
            mover->SetEnabled(true);
            mover->SetMoveableType(data.MoveableVariables->MoveableType);
            mover->SetEndPosition(ToVector(data.MoveableVariables->EndPosition));
        }
    }
}

void Gate::Start() {
    if (Lock) CreateLocks();
    // The counter is the index of the next piece to fall, so -1 means open. A locked gate for
    // which no pieces could be made gets -1 here and behaves as unlocked.
    _gateLockCounter = int(_gateLocks.size()) - 1;
    engine::Transform* parent = transform().parent();
    // The hit shake works on the parent, so the parent's scale is the one to remember; the gate's
    // own serves when there is no parent.
    _startScale = parent ? parent->localScale() : transform().localScale();
    _collider = gameObject().GetComponent<engine::Collider>();
    if (Lock && _hpProgressFill) {
        _hpProgressFill->gameObject().SetActive(true);
        // Kept apart from the list, which shrinks with each piece lost, so that the bar has a
        // fixed whole to measure against.
        _lockObjectCount = int(_gateLocks.size());
        _hpProgressFill->SetFillAmount(1);
    } else if (_hpProgressFill) {
        _hpProgressFill->gameObject().SetActive(false);
    }
    RefreshLook();
    if (_multiplierTMPText && _gateType != Game::GateType::Stairs)
        _multiplierTMPText->SetText(std::to_string(_multiplierValue));
}

// Leaves the list empty when there is no setter, no prefab for the lock type or no GateLockSetter
// on the new object; Start then treats the gate as open.
void Gate::CreateLocks() {
    _gateLocks.clear();
    const engine::Prefab* prefab = _gateShotSetter ? _gateShotSetter->GetLockGameObject(_lockType) : nullptr;
    if (!prefab) return;
    engine::Transform* parent = _lockTransform ? _lockTransform : &transform();
    GateLockSetter* set = GateLockSetter::Factory{runtime(), _container}.Create(*prefab, parent);
    if (!set) return;
    // The count has to be set before the pieces are fetched, or the list would hold pieces that
    // have been switched off.
    set->SetLockCount(_lockCount);
    _gateLocks = set->GetLocks();
    // With a container the pieces can get their level manager by injection; without one it is
    // handed over here, as Throw needs it to find the level's root.
    if (!_container)
        for (GateLock* piece : _gateLocks) piece->SetLevelManager(_levelManager);
}

void Gate::RefreshLook() {
    using T = Game::GateType;
    if (_gateType == T::None || _gateType == T::Fire_Rate || _gateType == T::Fire_Range) {
        // A value of exactly 0 counts as green. A missing material leaves the current one in
        // place.
        const bool green = _value >= 0;
        if (_gateModelRenderer) {
            const auto& m = green ? _greenMaterial : _redMaterial;
            if (m) _gateModelRenderer->SetSharedMaterial(m);
        }
        if (_gateShotSetter) {
            const auto& m = green ? _greenBorderMaterial : _redBorderMaterial;
            if (m) _gateShotSetter->ChangeMaterial(m);
        }
    }
    if (_valueTMPText) {
        // The types numbered 3 to 6 get an empty text in place of a number, so this test depends
        // on the order of the enum.
        const bool switchGate = int(_gateType) >= 3 && int(_gateType) <= 6;
        _valueTMPText->SetText(switchGate ? std::string() : GateValueText(_gateType, _value));
    }
}

// Takes one hit. The burst and the shake come with any hit, then a locked gate loses a piece, a
// switch gate ignores the hit, and the remaining types change their value.
void Gate::AddGateValue(float value, engine::Vector3 pos) {
    if (_hitParticle) {
        _hitParticle->transform().SetPosition(pos);
        _hitParticle->Emit(12);
    }
    if (engine::Transform* parent = transform().parent()) {
        // A shake cut short leaves the parent at some odd scale. Without putting the first scale
        // back, the next shake would start from there and quick fire would slowly deform the gate.
        if (_scaleTween.IsActive()) {
            _scaleTween.Kill();
            parent->SetLocalScale(_startScale);
        }
        _scaleTween = engine::Tweens::ShakeScale(*parent, _duration * 0.5f, kShakeStrength, kShakeVibrato,
                                                 kShakeRandomness, true)
                          .SetEase(engine::Ease::Linear);
    }
    // A hit costs one piece whatever its power, and none of that power reaches the value, not even
    // for the hit that removes the last piece.
    if (Lock && _gateLockCounter >= 0) {
        KnockOffLock();
        return;
    }
    using T = Game::GateType;
    if (_gateType == T::Double_Shoot || _gateType == T::Triple_Shoot || _gateType == T::Double_Gun ||
        _gateType == T::Gold_Gun)
        return;
    // With a multiplier of 2 a hit of power 1.5 adds 3, so a gate at -10 goes to -7 and stays red
    // until it reaches 0.
    _value += float(_multiplierValue) * value;
    if (_gateType == T::Stairs && _value < 0) _value = 0;
    RefreshLook();
    // Listeners get the power of the hit, not the multiplied change and not the new value.
    OnValueChanged.Invoke(value);
}

// Takes the pieces from the back of the list. With three pieces the counter starts at 2, and the
// bar goes to 2/3, then 1/3, then 0, where it shrinks away.
void Gate::KnockOffLock() {
    if (_hitParticle) _hitParticle->Emit(12);
    if (_gateLockCounter < int(_gateLocks.size())) {
        GateLock* piece = _gateLocks[size_t(_gateLockCounter)];
        _gateLocks.erase(_gateLocks.begin() + _gateLockCounter);
        if (piece) piece->Throw();
    }
    if (_hpProgressFill && _lockObjectCount > 0)
        _hpProgressFill->SetFillAmount(float(_gateLockCounter) / float(_lockObjectCount));
    --_gateLockCounter;
    if (_gateLockCounter < 0 && _hpProgressFill)
        Trellan::RunnerUtilities::DisableScale(_hpProgressFill->gameObject(), kRemoveDuration);
}

void Gate::SetTriggered() {
    // A player passing a gate that is still locked gets no effect and the gate stays. The second
    // test keeps a repeated touch from paying out twice.
    if ((Lock && _gateLockCounter >= 0) || _isTriggered) return;
    ApplyPassEffect();
    _isTriggered = true;
    engine::Transform* parent = transform().parent();
    // A stairs gate removes just itself, because its parent also holds the stairs the player is
    // about to climb. Other gates go together with their holder.
    engine::GameObject& removed =
        _gateType == Game::GateType::Stairs || !parent ? gameObject() : parent->gameObject();
    Trellan::RunnerUtilities::DisableScale(removed, kRemoveDuration);
}

void Gate::ApplyPassEffect() {
    using T = Game::GateType;
    // Sends the title as shown on the label along with the value. A gate without a title label
    // sends an empty name.
    auto announce = [this] {
        if (_signalBus)
            _signalBus->Fire(Trellan::GateValueTransferSignal{_titleTMPText ? _titleTMPText->text() : std::string(), _value});
    };
    switch (_gateType) {
    case T::None:
    case T::Stairs: break;
    case T::Fire_Rate:
        announce();
        // A gate at zero or below is announced but changes nothing. The value is capped before the
        // division, so shooting a gate past the maximum brings no more than the maximum does.
        if (_value > 0)
            if (UpgradeDataChecker* c = Checker())
                c->AddGateFireRate(std::min(_value, float(GlobalVariables::FireRateGateMaximumValue)) /
                                   float(GlobalVariables::FireRateDivider));
        break;
    case T::Fire_Range:
        announce();
        // Follows the same pattern as the fire rate, with the range's own cap and divider.
        if (_value > 0)
            if (UpgradeDataChecker* c = Checker())
                c->AddGateRange(std::min(_value, float(GlobalVariables::FireRangeGateMaximumValue)) /
                                float(GlobalVariables::FireRangeDivider));
        break;
    case T::Double_Shoot:
        if (PlayerShooter* s = Shooter()) s->ChangeShootType(PlayerShooterType::Double);
        break;
    case T::Triple_Shoot:
        if (PlayerShooter* s = Shooter()) s->ChangeShootType(PlayerShooterType::Triple);
        break;
    case T::Double_Gun:
        if (PlayerShooter* s = Shooter()) s->ActivateDouble();
        break;
    case T::Gold_Gun:
        // The gold gate does not touch the shooter; it sends a signal and leaves the rest to
        // whoever listens.
        if (_signalBus) _signalBus->Fire(Trellan::OnGoldActivateSignal{false});
        break;
    }
}

// Closes the gate without giving its effect: the collider stops reporting and SetTriggered returns
// early from now on. The collider is looked up here in case Start has not run yet.
void Gate::DisableGate() {
    if (!_collider) _collider = gameObject().GetComponent<engine::Collider>();
    if (_collider) _collider->SetEnabled(false);
    _isTriggered = true;
}

// ---- trigger -------------------------------------------------------------------
namespace {
bool IsProjectileTag(const engine::Collider& c) {
    return c.CompareTag(GlobalVariables::TagShooterObject) || c.CompareTag(GlobalVariables::TagMultipliedProjectile);
}
} // namespace

// Splits the contacts by tag: the player passes the gate, a projectile hits it and is used up, and
// other objects are ignored.
void GateCollision::OnTriggerEnter(engine::Collider& other) {
    if (!_gate) _gate = gameObject().GetComponent<Gate>();
    Gate* gate = _gate;
    if (!gate) return;
    if (other.CompareTag(GlobalVariables::TagPlayer)) {
        if (!gate->GetInteractable()) return;
        gate->Feedback().Vibrate(Trellan::HapticType::Light);
        gate->SetTriggered();
        // Invoked for a locked gate too, since SetTriggered does not report whether it gave its
        // effect.
        Interaction.Invoke();
        return;
    }
    if (!IsProjectileTag(other)) return;
    IProjectile* p = other.GetComponent<IProjectile>();
    if (!p || p->GetIsTriggered() || !gate->GetInteractable()) return;
    // Marked before the hit is counted, so a projectile that touches another trigger in the same
    // step is not used twice.
    p->SetIsTriggered(true);
    gate->Feedback().Vibrate(Trellan::HapticType::Light);
    gate->AddGateValue(p->GetPower(), other.transform().position());
    gate->Feedback().Play(Trellan::AudioClipType::GateHit);
    // Comes last because the power and the position are read from the projectile above.
    p->Destroy();
}

// ---- template parts ------------------------------------------------------------
void GateShotSetter::ChangeMaterial(const std::shared_ptr<engine::MaterialAsset>& material) {
    if (_borderMesh) _borderMesh->SetSharedMaterial(material);
    if (_headerMesh) _headerMesh->SetSharedMaterial(material);
    if (_yearMesh) _yearMesh->SetSharedMaterial(material);
}

// The first entry of the type wins. The prefab stays owned by the list, and null means there is no
// lock of that type.
const engine::Prefab* GateShotSetter::GetLockGameObject(Game::GateLockTypes type) const {
    for (const LockObject& o : _lockObjects)
        if (o.Type == type) return o.LockSetter.get();
    return nullptr;
}

GateLockSetter* GateLockSetter::Factory::Create(const engine::Prefab& prefab, engine::Transform* parent) const {
    engine::GameObject* go = runtime.Instantiate(prefab, parent, container);
    return go ? go->GetComponent<GateLockSetter>() : nullptr;
}

// Pieces are dropped from the back and switched off, not destroyed, so the front ones keep their
// places. Out of six pieces a count of 4 keeps the first four, -2 keeps none and 9 keeps all six.
void GateLockSetter::SetLockCount(int count) {
    const size_t keep = size_t(std::min(std::max(count, 0), int(_lockObjects.size())));
    while (_lockObjects.size() > keep) {
        if (GateLock* piece = _lockObjects.back()) piece->gameObject().SetActive(false);
        _lockObjects.pop_back();
    }
}

// ---- lock piece ----------------------------------------------------------------
void GateLock::Construct(engine::di::Optional<Trellan::LevelManager> levelManager) { _levelManager = levelManager; }

void GateLock::Throw() {
    // The delayed removal below carries this number. Another throw, or being disabled, raises the
    // counter, so a removal planned earlier no longer matches and does nothing.
    const uint32_t throwNumber = ++_throws;
    _thrown = true;
    engine::GameObject& bodyObject = _rbody ? _rbody->gameObject() : gameObject();
    // Moved to the level before the physics starts, keeping its place in the world; otherwise the
    // piece would shake, move and vanish with the gate.
    bodyObject.transform().SetParent(&LevelRootFor(_levelManager, transform()), true);
    if (_rbody) {
        // Has to be switched before the force is added, since a kinematic body does not respond to
        // forces.
        _rbody->isKinematic = false;
        _rbody->useGravity = true;
    }
    // Turned solid so the piece can land on the road, and so that OnCollisionEnter can be reached
    // at all.
    if (_collider) _collider->isTrigger = false;
    if (_rbody) {
        engine::Random& random = runtime().Service<engine::Random>();
        _rbody->AddForce({random.Range(_xForceRange.x, _xForceRange.y) * _forcePower,
                          random.Range(_yForceRange.x, _yForceRange.y) * _forcePower,
                          random.Range(_zForceRange.x, _zForceRange.y) * _forcePower},
                         engine::ForceMode::Force);
    }
    if (_rotator) _rotator->IsDisable = false;
    engine::Async::Delay(this, kLifeAfterThrow, [this, throwNumber] {
        if (throwNumber == _throws) Trellan::RunnerUtilities::DisableScale(gameObject(), Gate::kRemoveDuration);
    });
}

// Stops the spin at the first contact with the road; contacts with other objects leave it
// spinning.
void GateLock::OnCollisionEnter(const Trellan::Collision& collision) {
    if (_rotator && collision.gameObject && collision.gameObject->CompareTag(GlobalVariables::TagRoad))
        _rotator->IsDisable = true;
}

void GateLock::OnDisable() { ++_throws; }

// ---- decals --------------------------------------------------------------------
void GateDecalController::HitPos(const engine::Vector3& pos) {
    if (_sprites.empty()) return;
    // Guards against a list that has become shorter since the last hit.
    if (_index >= int(_sprites.size())) _index = 0;
    if (engine::GameObject* decal = _sprites[size_t(_index)]) {
        decal->transform().SetPosition(pos);
        if (!decal->activeSelf()) decal->SetActive(true);
    }
    _index = (_index + 1) % int(_sprites.size());
}

// Marks where a projectile went through and leaves the projectile alone, so it flies on and can
// still hit something else.
void GatePortalCollision::OnTriggerEnter(engine::Collider& other) {
    if (!_gateBulletDecalController || !IsProjectileTag(other)) return;
    if (!other.GetComponent<IProjectile>()) return;
    _gateBulletDecalController->HitPos(other.transform().position());
}

// ---- money changer -------------------------------------------------------------
void GateMoneyChanger::Construct(engine::di::Optional<engine::di::SignalBus> signalBus,
                                 engine::di::Optional<Trellan::LevelManager> levelManager) {
    Bind(signalBus, levelManager);
}

void GateMoneyChanger::Bind(engine::di::SignalBus* signalBus, Trellan::LevelManager* levelManager) {
    // Drops the subscriptions of the former bus before taking the new one, so one signal cannot
    // arrive from two buses.
    _subs.Unbind();
    _subs.Bind(signalBus);
    _signalBus = signalBus;
    _levelManager = levelManager;
    // The component may have been enabled before its bus arrived, and that moment does not come
    // again, so the subscribing is done here.
    if (isActiveAndEnabled()) OnEnable();
}

void GateMoneyChanger::OnEnable() {
    // OnEnable can be reached from the engine and from Bind; this keeps the second call from
    // subscribing twice.
    if (!_subs.empty()) return;
    _subs.Add<Trellan::OnDoubleGunActivateSignal>(this, &GateMoneyChanger::ChangeToMoney);
    _subs.Add<Trellan::TripleGunActivateSignal>(this, &GateMoneyChanger::ChangeToMoney);
}
void GateMoneyChanger::OnDisable() { _subs.Clear(); }

// Serves both gun signals. The money is moved out first, because switching off this object would
// hide it along with its children.
void GateMoneyChanger::ChangeToMoney() {
    if (engine::GameObject* money = _moneyTransform) {
        money->SetActive(true);
        money->transform().SetParent(&LevelRootFor(_levelManager, transform()), true);
        _moneyTransform = nullptr; // it lives with the level from now on
    }
    gameObject().SetActive(false);
}

} // namespace Game

// ---- the level record ------------------------------------------------------------

namespace Game {

using engine::GameObject;
using engine::Transform;

GR_ROAD_CARRIES(Gate)
GR_ROAD_FAMILY(Gates, Gate, GateType)
GR_ROAD_VARIANT(Gate_FireRate, GateType::Fire_Rate)
GR_ROAD_VARIANT(Gate_FireRange, GateType::Fire_Range)
GR_ROAD_VARIANT(Gate_Stairs, GateType::Stairs)
GR_ROAD_VARIANT(Gate_DoubleGun, GateType::Double_Gun)
GR_ROAD_VARIANT(Gate_DoubleShoot, GateType::Double_Shoot)
GR_ROAD_VARIANT(Gate_TripleShoot, GateType::Triple_Shoot)
GR_ROAD_VARIANT(Gate_Gold, GateType::Gold_Gun)
GR_ROAD_RECORD(GateSL)
GR_ROAD_RECORD(GateStairSL)

namespace {

// Collects what SetData reads back. Fields that mean nothing for the type or for an unlocked gate
// are written as 0 or None, so leftover settings do not get into the level.
GateData MakeGateData(GameObject& marker) {
    Gate& gate = OnMarker<Gate>(marker);
    Moveable* mover = gate.ParentMoveable();
    if (!mover) throw LevelSaveError("the gate's parent object carries no Moveable");
    GateData d;
    d.GateType = gate.GateType();
    const bool valueGate = d.GateType == GateType::Fire_Rate || d.GateType == GateType::Fire_Range;
    d.Value = (valueGate || d.GateType == GateType::Stairs) ? gate.Value() : 0.f;
    d.MultiplierValue = valueGate ? gate.MultiplierValue() : 0;
    d.Lock = gate.Lock;
    d.LockType = gate.Lock ? gate.LockType() : GateLockTypes::None;
    d.LockCount = gate.Lock ? gate.LockCount() : 0;
    // Whether the gate moves is told by the mover being enabled, and its type and end point are
    // saved just in that case.
    d.MoveableActiveness = mover->enabled();
    if (d.MoveableActiveness)
        d.MoveableVariables = MoveableVariables{mover->MoveableType(), FromVector<Position>(mover->EndPosition()), 0, 0};
    d.MoveablePosition = FromVector<Position>(mover->transform().position());
    d.GateModelPosition = FromVector<Position>(gate.transform().position());
    return d;
}

const GateData& RequireGateData(const SaveableLevelObject& r, const std::optional<GateData>& data) {
    if (!data) throw LevelLoadError(std::string(r.ClassName()) + ": the gate record has no Data");
    // SetData would quietly skip the mover if its variables were missing, so such a record is
    // stopped here with an error.
    if (data->MoveableActiveness && !data->MoveableVariables)
        throw LevelLoadError(std::string(r.ClassName()) + ": MoveableActiveness is true but MoveableVariables is null");
    return *data;
}

void PlaceGate(const SaveableLevelObject& r, const std::optional<GateData>& data, GameObject& obj) {
    // Places the holder, and the gate moves along with it. The gate's own world position, set by
    // SetData, therefore has to be applied afterwards.
    obj.transform().SetPosition(ToVector(RequireGateData(r, data).MoveablePosition));
}

void ApplyGate(const SaveableLevelObject& r, const std::optional<GateData>& data, GameObject& obj) {
    const GateData& d = RequireGateData(r, data);
    // The Gate sits on a child of the built object, not on the object itself.
    OnBuilt<Gate>(r, obj, true).SetData(d);
}

void VisitGateData(FieldVisitor& v, std::optional<GateData>& data) { v.Gate("Data", data); }

} // namespace

void GateSL::VisitFields(FieldVisitor& v) { VisitGateData(v, Data); }
void GateSL::OnSave() { Data = MakeGateData(Marker()); }
void GateSL::OnSetTransform(GameObject& obj, bool) { PlaceGate(*this, Data, obj); }
void GateSL::OnLoad(ILevelObjectFactory&, GameObject& obj) { ApplyGate(*this, Data, obj); }

void GateStairSL::VisitFields(FieldVisitor& v) {
    v.RecordList("SaveableLevelObjects", SaveableLevelObjects);
    VisitGateData(v, Data);
}
void GateStairSL::OnSave() {
    GameObject& marker = Marker();
    Data = MakeGateData(marker);
    Transform* parent = marker.transform().parent();
    // The search starts at the marker's parent when there is one, so markers placed beside the
    // gate are found as well.
    GameObject& root = parent ? parent->gameObject() : marker;
    std::vector<SaveableLevelObjectMono*> markers;
    SaveableLevelObjectMono::CollectMarkers(root, false, true, markers);
    // The stairs gate's own marker is never one of its pickups.
    const SaveableLevelObjectMono* own = LevelObjectMono.Get();
    for (SaveableLevelObjectMono* m : markers)
        if (m != own)
            if (auto r = m->Save()) SaveableLevelObjects.push_back(std::move(r));
}
void GateStairSL::OnSetTransform(GameObject& obj, bool) { PlaceGate(*this, Data, obj); }
void GateStairSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    ApplyGate(*this, Data, obj);
    // With no pickups to load, the stairs are not looked up at all.
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<StairsController>(*this, obj).CollectableHolderTransform());
}

// ---- the templates ---------------------------------------------------------------

namespace {

using Tags = Game::GlobalVariables;
using namespace parts;

constexpr float kGateWidth = 2.3f, kGateHeight = 2.4f;

struct GateLook {
    Color panel;  // switch gates keep theirs; value gates go green or red
    Color border;
};

// The default is the green of the value gates. For those the panel itself uses the shared green
// material, and this colour goes to the hit effect.
GateLook LookOf(GateType type) {
    switch (type) {
    case GateType::Double_Shoot: return {{0.2f, 0.5f, 1.f, 0.55f}, {0.1f, 0.3f, 0.8f, 1.f}};
    case GateType::Triple_Shoot: return {{0.6f, 0.3f, 0.95f, 0.55f}, {0.4f, 0.15f, 0.7f, 1.f}};
    case GateType::Double_Gun: return {{1.f, 0.55f, 0.1f, 0.55f}, {0.8f, 0.35f, 0.05f, 1.f}};
    case GateType::Gold_Gun: return {{1.f, 0.85f, 0.2f, 0.6f}, {0.85f, 0.65f, 0.05f, 1.f}};
    case GateType::Stairs: return {{0.3f, 0.8f, 0.85f, 0.5f}, {0.15f, 0.55f, 0.6f, 1.f}};
    default: return {{0.2f, 0.85f, 0.35f, 0.55f}, {0.1f, 0.6f, 0.2f, 1.f}};
    }
}

struct Materials {
    std::shared_ptr<engine::MaterialAsset> green = Material({0.2f, 0.85f, 0.35f, 0.55f});
    std::shared_ptr<engine::MaterialAsset> greenBorder = Material({0.1f, 0.6f, 0.2f, 1.f});
    std::shared_ptr<engine::MaterialAsset> red = Material({0.9f, 0.2f, 0.2f, 0.55f});
    std::shared_ptr<engine::MaterialAsset> redBorder = Material({0.7f, 0.1f, 0.1f, 1.f});
    std::shared_ptr<engine::MaterialAsset> post = Material({0.85f, 0.85f, 0.9f, 1.f});
    std::shared_ptr<engine::MaterialAsset> barBack = Material({0.15f, 0.15f, 0.15f, 1.f});
    std::shared_ptr<engine::MaterialAsset> barFill = Material({0.95f, 0.3f, 0.2f, 1.f});
};

// Made at the first call and shared by all gates. Gates swap between these materials; changing one
// of them would recolour every gate that uses it.
const Materials& Shared() {
    static const Materials m;
    return m;
}

// ---- lock sets -----------------------------------------------------------------
struct LockLook {
    BuiltinMesh mesh;
    Color color;
    Vector3 size;
};

LockLook LockLookOf(GateLockTypes type) {
    switch (type) {
    case GateLockTypes::Brick: return {BuiltinMesh::Cube, {0.7f, 0.3f, 0.2f, 1.f}, {0.7f, 0.35f, 0.3f}};
    case GateLockTypes::Chain: return {BuiltinMesh::Cylinder, {0.35f, 0.35f, 0.4f, 1.f}, {0.1f, 2.1f, 0.1f}};
    default: return {BuiltinMesh::Cube, {0.55f, 0.35f, 0.15f, 1.f}, {2.4f, 0.28f, 0.12f}};
    }
}

// The most pieces a lock can have: SetLockCount can only take away, so a record asking for 9 still
// gets 6.
constexpr int kLockPieces = 6;

// Planks across, bricks in a wall, chains crossing: pieces in hanging order.
void PlacePiece(GateLockTypes type, int i, Transform& t) {
    switch (type) {
    case GateLockTypes::Brick:
        // Three bricks to a row, two rows. Piece 4 is the middle of the lower row: x is (1 - 1) *
        // 0.75 = 0 and y is 0.8 - 0.5 - 0.4 = -0.1, measured from the lock point.
        t.SetLocalPosition({float(i % 3 - 1) * 0.75f, 0.8f - float(i / 3) * 0.5f - 0.4f, 0});
        break;
    case GateLockTypes::Chain:
        // Neighbours lean opposite ways and cross, so each piece sits 0.02 further forward to keep
        // their surfaces apart.
        t.SetLocalPosition({float(i % 3 - 1) * 0.6f, 0, -0.02f * float(i)});
        t.SetLocalEulerAngles({0, 0, (i % 2 ? 35.f : -35.f)});
        break;
    default:
        // Planks run from 0.9 down to -0.9 in steps of 0.36, a little more than their height of
        // 0.28.
        t.SetLocalPosition({0, 0.9f - float(i) * 0.36f, -0.02f * float(i % 2)});
        t.SetLocalEulerAngles({0, 0, (i % 2 ? 6.f : -6.f)});
        break;
    }
}

// The pieces start at rest: kinematic, without gravity, as triggers and with the spin off.
// GateLock::Throw reverses these settings one by one.
GameObject* BuildLockSet(Scene& s, Transform* parent, GateLockTypes type) {
    GameObject* root = s.CreateObject("LockSet", parent);
    auto* setter = root->AddComponent<GateLockSetter>();
    const LockLook look = LockLookOf(type);
    auto material = Material(look.color);
    for (int i = 0; i < kLockPieces; ++i) {
        GameObject* piece = Part(s, &root->transform(), "Lock_" + std::to_string(i), look.mesh, look.size, material);
        PlacePiece(type, i, piece->transform());
        auto* body = piece->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = AddTrigger(*piece, look.size, Vector3(0), "");
        auto* rotator = piece->AddComponent<Trellan::Rotator>();
        rotator->_xForceDirection = 200;
        rotator->_zForceDirection = 120;
        rotator->IsDisable = true;
        auto* lock = piece->AddComponent<GateLock>();
        lock->_rbody = body;
        lock->_collider = box;
        lock->_rotator = rotator;
        // Thrown pieces go up and forward by a random amount and to either side. The force power
        // multiplies all three ranges.
        lock->_xForceRange = {-150, 150};
        lock->_yForceRange = {150, 300};
        lock->_zForceRange = {100, 250};
        lock->_forcePower = 1;
        // The order here is the order of falling: trimming and hits both take from the back, so
        // the last piece placed goes first.
        setter->_lockObjects.push_back(lock);
    }
    return root;
}

// ---- gates ---------------------------------------------------------------------
GateLockBar* BuildLockBar(Scene& s, Transform* parent) {
    GameObject* bar = Part(s, parent, "LockBar", BuiltinMesh::Cube, {1.6f, 0.16f, 0.05f}, Shared().barBack,
                           {0, kGateHeight + 0.45f, -0.1f});
    GameObject* fill = Part(s, &bar->transform(), "Fill", BuiltinMesh::Cube, {1.56f, 0.12f, 0.06f}, Shared().barFill,
                            {0, 0, -0.01f});
    auto* lockBar = bar->AddComponent<GateLockBar>();
    lockBar->_fill = &fill->transform();
    // Hidden until Gate::Start finds a lock and shows it.
    bar->SetActive(false);
    return lockBar;
}

// The gate object: panel, border, header with the title, value and multiplier
// labels, the lock point and bar, the hit effect and the trigger.
GameObject* BuildGateBody(Scene& s, Transform* parent, GateType type) {
    const Materials& m = Shared();
    const GateLook look = LookOf(type);
    // An untyped gate is treated as a value gate, matching RefreshLook, which colours it the same
    // way.
    const bool valueGate = type == GateType::Fire_Rate || type == GateType::Fire_Range || type == GateType::None;
    GameObject* go = s.CreateObject("Gate", parent);
    AddTrigger(*go, {kGateWidth, kGateHeight, 0.4f}, {0, kGateHeight * 0.5f, 0}, Tags::TagGate);
    auto* gate = go->AddComponent<Gate>();
    gate->SetGateType(type);
    go->AddComponent<GateCollision>();

    // Value gates are built green whatever their value; RefreshLook turns them red at Start if it
    // is below 0. The others get a material of their own that stays.
    auto panelMaterial = valueGate ? m.green : Material(look.panel);
    auto borderMaterial = valueGate ? m.greenBorder : Material(look.border);
    GameObject* panel = Part(s, &go->transform(), "Panel", BuiltinMesh::Cube, {kGateWidth - 0.2f, kGateHeight - 0.3f, 0.06f},
                             panelMaterial, {0, kGateHeight * 0.5f - 0.1f, 0});
    // The posts are 2.6 high with their centre at 1.3, so they stand on the ground and reach 0.2
    // above the gate's height.
    for (float x : {-kGateWidth * 0.5f, kGateWidth * 0.5f})
        Part(s, &go->transform(), "Post", BuiltinMesh::Cube, {0.12f, kGateHeight + 0.2f, 0.2f}, m.post,
             {x, (kGateHeight + 0.2f) * 0.5f, 0});
    GameObject* border = Part(s, &go->transform(), "Border", BuiltinMesh::Cube, {kGateWidth, 0.12f, 0.22f},
                              borderMaterial, {0, 0.06f, 0});
    GameObject* header = Part(s, &go->transform(), "Header", BuiltinMesh::Cube, {kGateWidth + 0.1f, 0.45f, 0.24f},
                              borderMaterial, {0, kGateHeight, 0});

    auto* shot = go->AddComponent<GateShotSetter>();
    shot->_borderMesh = border->GetComponent<engine::MeshRenderer>();
    shot->_headerMesh = header->GetComponent<engine::MeshRenderer>();
    // None is not listed, so a lock of that type finds no prefab and the gate stays open.
    for (GateLockTypes lock : {GateLockTypes::Plank, GateLockTypes::Brick, GateLockTypes::Chain})
        shot->_lockObjects.push_back({lock, GateLockSetTemplate(lock)});

    gate->_gateModelRenderer = panel->GetComponent<engine::MeshRenderer>();
    gate->_greenMaterial = m.green;
    gate->_greenBorderMaterial = m.greenBorder;
    gate->_redMaterial = m.red;
    gate->_redBorderMaterial = m.redBorder;
    gate->_gateShotSetter = shot;
    const Color white = Color::White();
    gate->_titleTMPText = Label(s, &go->transform(), "Title", {0, kGateHeight - 0.1f, -0.2f}, 0.3f, white, GateTitle(type));
    // Switch gates have nothing to count and get no value label, which is why RefreshLook tests
    // for one.
    if (type != GateType::Double_Shoot && type != GateType::Triple_Shoot && type != GateType::Double_Gun &&
        type != GateType::Gold_Gun)
        gate->_valueTMPText = Label(s, &go->transform(), "Value", {0, 1.3f, -0.1f}, 0.7f, white);
    if (type != GateType::Stairs)
        gate->_multiplierTMPText = Label(s, &go->transform(), "Multiplier", {0, 0.55f, -0.1f}, 0.3f, {1, 1, 1, 0.8f});

    GameObject* lockPoint = s.CreateObject("LockPoint", &go->transform());
    lockPoint->transform().SetLocalPosition({0, kGateHeight * 0.5f, -0.2f});
    gate->_lockTransform = &lockPoint->transform();
    gate->_hpProgressFill = BuildLockBar(s, &go->transform());

    GameObject* fx = s.CreateObject("HitFx", &go->transform());
    auto* burst = fx->AddComponent<engine::ParticleBurst>();
    burst->settings.color = look.panel;
    // The panel colours are see-through; the particles take the same colour at full strength.
    burst->settings.color.a = 1;
    burst->settings.speed = 3;
    gate->_hitParticle = burst;
    return go;
}

// The gate under the object carrying its mover, off until the record turns it on.
GameObject* GateOnMover(Scene& s, Transform* parent, std::string_view name, GateType type) {
    GameObject* holder = s.CreateObject(std::string(name), parent);
    holder->AddComponent<Moveable>()->SetEnabled(false);
    BuildGateBody(s, &holder->transform(), type);
    return holder;
}

// ---- stairs gate ---------------------------------------------------------------
constexpr int kStairSteps = 5;
constexpr float kStepDepth = 1.f, kStairsStart = 1.5f, kWayLength = 8.f;

// The trigger is 4.6 wide against 3.68 for the steps, so a player near the edge of the stairs
// still meets it.
Trellan::TriggerListener* Listener(Scene& s, Transform* parent, const char* name, float z) {
    GameObject* go = s.CreateObject(name, parent);
    go->transform().SetLocalPosition({0, 0, z});
    AddTrigger(*go, {kGateWidth * 2, 3.f, 0.5f}, {0, 1.5f, 0}, "");
    auto* listener = ListenFor(*go, {Tags::TagPlayer});
    return listener;
}

} // namespace

GameObject* BuildGate(Scene& s, Transform* parent, const RoadKind& kind) {
    // The variant holds the number of the GateType, so one builder serves the plain gates.
    return GateOnMover(s, parent, kind.name, static_cast<GateType>(kind.variant));
}

GameObject* BuildStairsGate(Scene& s, Transform* parent, const RoadKind& kind) {
    GameObject* holder = GateOnMover(s, parent, kind.name, GateType::Stairs);
    // The stairs are placed beside the gate under the holder, not inside the gate, so they remain
    // when the gate shrinks away.
    GameObject* stairsObject = s.CreateObject("Stairs", &holder->transform());
    auto* stairs = stairsObject->AddComponent<StairsController>();
    stairs->SetGate(holder->GetComponentInChildren<Gate>(true));
    auto stepMaterial = Material({0.3f, 0.75f, 0.8f, 1.f});
    const float rise = StairsController::kRise;
    for (int i = 0; i < kStairSteps; ++i) {
        // The first step would have a height of 0, so it gets a thin slab of 0.15 instead.
        const float height = std::max(0.15f, float(i) * rise);
        GameObject* step = s.CreateObject("Step_" + std::to_string(i), &stairsObject->transform());
        step->transform().SetLocalPosition({0, 0, kStairsStart + float(i) * kStepDepth});
        AddMesh(*step, BuiltinMesh::Cube, {kGateWidth * 1.6f, height, kStepDepth}, stepMaterial, {0, height * 0.5f, 0});
        stairs->_steps.push_back(&step->transform());
    }
    const float top = float(kStairSteps - 1) * rise;
    // The step centres lie at 1.5 to 5.5, so the last one ends at 1.5 + 5 - 0.5 = 6. The way
    // begins there and runs to 14.
    const float wayStart = kStairsStart + float(kStairSteps) * kStepDepth - kStepDepth * 0.5f;
    GameObject* way = Part(s, &stairsObject->transform(), "Way", BuiltinMesh::Cube, {kGateWidth * 1.6f, 0.2f, kWayLength},
                           Material({0.25f, 0.6f, 0.7f, 1.f}), {0, top - 0.1f, wayStart + kWayLength * 0.5f});
    stairs->_way = way;
    GameObject* items = s.CreateObject("CollectableHolder", &stairsObject->transform());
    // Pickups are loaded under this point, in the middle of the way and on its surface, at z = 10.
    items->transform().SetLocalPosition({0, top, wayStart + kWayLength * 0.5f});
    stairs->SetCollectableHolder(items);
    // The start trigger is centred at 0.7, just ahead of the first step's front edge at 1; the
    // finish trigger stands at the far end of the way.
    stairs->_startListener = Listener(s, &stairsObject->transform(), "StartListener", kStairsStart - 0.8f);
    stairs->_finishListener = Listener(s, &stairsObject->transform(), "FinishListener", wayStart + kWayLength);
    return holder;
}

// The title also travels in the signal a value gate sends when passed, so a changed text reaches
// the listeners too.
const char* GateTitle(GateType type) {
    switch (type) {
    case GateType::Fire_Rate: return "FIRE RATE";
    case GateType::Fire_Range: return "RANGE";
    case GateType::Double_Shoot: return "DOUBLE SHOT";
    case GateType::Triple_Shoot: return "TRIPLE SHOT";
    case GateType::Double_Gun: return "SECOND GUN";
    case GateType::Gold_Gun: return "GOLDEN GUN";
    case GateType::Stairs: return "STAIRS";
    default: return "";
    }
}

std::shared_ptr<const engine::Prefab> GateLockSetTemplate(GateLockTypes type) {
    // The three prefabs are made once and shared by all gates. They hold just the building
    // functions; the lock pieces themselves come into being when a prefab is instantiated.
    static const std::shared_ptr<const engine::Prefab> sets[] = {
        std::make_shared<const engine::Prefab>(engine::Prefab{
            "LockSet_Plank", [](Scene& s, Transform* p) { return BuildLockSet(s, p, GateLockTypes::Plank); }}),
        std::make_shared<const engine::Prefab>(engine::Prefab{
            "LockSet_Brick", [](Scene& s, Transform* p) { return BuildLockSet(s, p, GateLockTypes::Brick); }}),
        std::make_shared<const engine::Prefab>(engine::Prefab{
            "LockSet_Chain", [](Scene& s, Transform* p) { return BuildLockSet(s, p, GateLockTypes::Chain); }}),
    };
    switch (type) {
    case GateLockTypes::Plank: return sets[0];
    case GateLockTypes::Brick: return sets[1];
    case GateLockTypes::Chain: return sets[2];
    default: return nullptr;
    }
}

} // namespace Game
