/*
 * Turns gate bonuses, upgrades, gun values and the charm into shooting figures, and fires the
 * projectiles. UpgradeDataChecker holds the gate sums and sends the totals as a signal;
 * PlayerShooter::SetSpecs adds the gun's defaults and the charm to such totals. A shot starts in
 * PrepareBullets, which fills the shared _shooterObjects from the pool, and Shoot launches and
 * empties them within the same call. Index 0, 1 and 2 stand for the main, second and third muzzle.
 */
#include "game/player/gun/PlayerShooter.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/gun/GearController.h"
#include "game/player/gun/Pools.h"
#include "game/player/gun/ShooterObject.h"
#include "kit/shell/GameManager.h"
#include "kit/shell/LevelManager.h"

namespace Game {

using namespace Trellan;

// ---- upgrade data checker -----------------------------------------------------
void UpgradeDataChecker::Construct(engine::di::SignalBus& signalBus,
                                   engine::di::Optional<IUpgradeManager> upgradeManager) {
    _subs.Clear();
    _signalBus = &signalBus;
    if (upgradeManager) _upgradeManager = upgradeManager;
    Subscribe();
}

// Needs _signalBus set. The three ways a level ends lead to the same reset, so gate bonuses last
// one run.
void UpgradeDataChecker::Subscribe() {
    _subs.Bind(*_signalBus);
    _subs.Add<OnLevelStartedSignal>(this, &UpgradeDataChecker::LoadData);
    _subs.Add<OnLevelCompletedSignal>(this, &UpgradeDataChecker::ResetGateValues);
    _subs.Add<OnCalendarLevelCompletedSignal>(this, &UpgradeDataChecker::ResetGateValues);
    _subs.Add<OnLevelFailedSignal>(this, &UpgradeDataChecker::ResetGateValues);
}

void UpgradeDataChecker::OnDestroy() { _subs.Clear(); }

void UpgradeDataChecker::Start() {
    _upgradeButtons.clear();
    _upgradeActions = {{UpgradeType::Evolve, &UpgradeDataChecker::OnUpgradedEvolve},
                       {UpgradeType::Range, &UpgradeDataChecker::OnUpgradedRange},
                       {UpgradeType::Capacity, &UpgradeDataChecker::OnUpgradedCapacity}};
    if (_upgradeManager)
        for (UpgradeType type : kUpgradeTypes) {
            IUpgradeButton* button = _upgradeManager->TryGetButton(type);
            auto action = _upgradeActions.find(type);
            // A type without a button or without an entry in the table is passed over. The lambda
            // copies the member pointer, so it doesn't depend on the map afterwards.
            if (!button || action == _upgradeActions.end()) continue;
            button->AddUpgradedListener([this, fn = action->second] { (this->*fn)(); });
        }
    LoadData();
}

// The fire rate bonus is the gate sum alone, with no upgrade part: gates of 0.5 and 0.25 give
// 0.75. SetSpecs sends totals, not steps.
void UpgradeDataChecker::AddGateFireRate(float value) {
    _gateFireRate += value;
    _shooterObjectFireSpeed = _gateFireRate;
    SetSpecs();
}

// Rebuilt from its two parts rather than added to: with an upgrade value of 2, gates of 1 and 3
// give 3, then 6.
void UpgradeDataChecker::AddGateRange(float value) {
    _gateRange += value;
    _shooterObjectRange = RangeUpgradeValue() + _gateRange;
    SetSpecs();
}

float UpgradeDataChecker::RangeUpgradeValue() {
    IUpgradeButton* range = _upgradeManager ? _upgradeManager->TryGetButton(UpgradeType::Range) : nullptr;
    return range ? range->Value() : 0;
}

void UpgradeDataChecker::AddGateDouble() {
    if (_signalBus) _signalBus->Fire(OnShooterDoubleChangedSignal{});
}

void UpgradeDataChecker::AddGateTriple() {
    if (_signalBus) _signalBus->Fire(OnShooterTripleChangedSignal{});
}

void UpgradeDataChecker::ResetGateValues() {
    // Zeroed before LoadData, which builds the totals from these sums.
    _gateFireRate = _gateRange = 0;
    LoadData();
}

// One load sends the signal three times, as OnUpgradedRange sends it too, and the first may still
// carry the old range. Listeners must take the figures as totals that replace the last ones.
void UpgradeDataChecker::LoadData() {
    _shooterObjectFireSpeed = _gateFireRate;
    SetSpecs();
    OnUpgradedRange();
    SetSpecs();
}

// Without a bus nothing is sent, but the fields still hold the totals, and PlayerShooter::Start
// reads them directly.
void UpgradeDataChecker::SetSpecs() {
    if (_signalBus) _signalBus->Fire(OnShooterSpecsChangedSignal{_shooterObjectFireSpeed, _shooterObjectRange});
}

void UpgradeDataChecker::OnUpgradedFireRate() {
    _shooterObjectFireSpeed = _gateFireRate;
    SetSpecs();
}

void UpgradeDataChecker::OnUpgradedRange() {
    // Recomputed with or without a range upgrade, so a run's range gates never carry
    // over into the next run.
    _shooterObjectRange = RangeUpgradeValue() + _gateRange;
    SetSpecs();
}

void UpgradeDataChecker::OnUpgradedEvolve() {
    if (_signalBus) _signalBus->Fire(OnEvolveUpgradedSignal{1, true});
}

void UpgradeDataChecker::OnUpgradedCapacity() {
    if (!_upgradeManager || !_upgradeManager->TryGetButton(UpgradeType::Capacity)) return;
    if (_signalBus) _signalBus->Fire(OnCapacityChangedSignal{1, true});
}

// ---- shooter ------------------------------------------------------------------
void PlayerShooter::Bind(engine::di::SignalBus& signalBus, LevelManager* levelManager, GameManager* gameManager) {
    _subs.Clear();
    _signalBus = &signalBus;
    _levelManager = levelManager;
    _gameManager = gameManager;
    Subscribe();
}

void PlayerShooter::Subscribe() {
    _subs.Bind(*_signalBus);
    _subs.Add<OnShooterSpecsChangedSignal>(this, &PlayerShooter::OnSpecsChanged);
    _subs.Add<ProgressiveRewardStateChangedSignal>(this, &PlayerShooter::SetCharmDatas);
    _subs.Add<OnDoubleShootActivateSignal>(this, &PlayerShooter::OnDoubleShoot);
    _subs.Add<OnTripleShootActivateSignal>(this, &PlayerShooter::OnTripleShoot);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &PlayerShooter::ResetShootSpecs);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &PlayerShooter::ResetShootSpecs);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &PlayerShooter::ResetShootSpecs);
    _subs.Add<OnLevelCreatedSignal>(this, &PlayerShooter::MakeRoomInLevel);
}

// Shots fly straight under the level root, beside what the level itself drops there
// in play (bodies, debris, payouts, all from inside its subtree): room for the whole
// level and the pool now, so neither grows the root's child list mid-run.
void PlayerShooter::MakeRoomInLevel() {
    engine::Transform* root = LevelRoot();
    if (!root) return;
    // Counts the whole subtree below the root: a root with two children, one of which has three,
    // gives 5. With 20 pooled projectiles the reserve is 25. The vector serves as a stack, so a
    // deep level needs no recursion.
    size_t nodes = 0;
    std::vector<const engine::Transform*> open{root};
    while (!open.empty()) {
        const engine::Transform* t = open.back();
        open.pop_back();
        nodes += t->children().size();
        for (const engine::Transform* c : t->children()) open.push_back(c);
    }
    const ObjectPooler* pool = _pool.Get();
    root->ReserveChildren(nodes + (pool ? pool->pooledObjects().size() : 0));
}

void PlayerShooter::OnDestroy() { _subs.Clear(); }

void PlayerShooter::Start() {
    // Comes first so that the charm's part is in place; it returns early when nothing is equipped,
    // hence the SetSpecs below.
    SetCharmDatas();
    if (_upgradeDataChecker)
        SetSpecs(_upgradeDataChecker->ShooterObjectFireSpeed(), _upgradeDataChecker->ShooterObjectRange());
    else
        SetSpecs(0, 0);
}

// The arguments are bonuses on top of the gun's defaults. With speed 0.4, a default rate of 2 and
// _charmRate 0.5, the rate is 2.9; with a default projectile speed of 20, the projectile gets 2 +
// 20 + 0.0625 = 22.0625. The figures are built anew each time, so repeated calls don't pile up.
void PlayerShooter::SetSpecs(float speed, float range) {
    _shooterObjectFireSpeed = speed + _playerShooterSo.DefaultFireSpeed + _charmRate;
    _shooterObjectRange = range + _playerShooterSo.DefaultFireRange + _charmRange;
    _shooterObjectSpeed = 5 * speed + _playerShooterSo.DefaultShooterObjectSpeed + 0.125f * _charmRate;
    const float scaled = _shooterObjectFireSpeed * GlobalVariables::GameSpeedMultiplier;
    if (_gearAnimation) _gearAnimation->SetAnimationFireRate(scaled);
    for (PlayerAnimation* hand : {_playerAnimation, _playerAnimation2, _playerAnimation3})
        if (hand) hand->SetAnimationFireRate(scaled);
}

// With nothing equipped, the former charm parts and specs stay. The casts come before the
// division, so a value of 5 with a divider of 10 adds 0.5, not 0.
void PlayerShooter::SetCharmDatas() {
    const CharmData* charm = _progressiveRewardManager ? _progressiveRewardManager->GetEquipped() : nullptr;
    if (!charm) return;
    // A divider of 0 would turn the charm into infinity; it adds nothing instead.
    _charmRate = _charmDataDivider.FireRateDivider ? float(charm->FireRate) / float(_charmDataDivider.FireRateDivider) : 0;
    _charmRange =
        _charmDataDivider.FireRangeDivider ? float(charm->FireRange) / float(_charmDataDivider.FireRangeDivider) : 0;
    if (_upgradeDataChecker)
        SetSpecs(_upgradeDataChecker->ShooterObjectFireSpeed(), _upgradeDataChecker->ShooterObjectRange());
    else
        SetSpecs(0, 0);
}

void PlayerShooter::ChangeShootType(PlayerShooterType type) {
    if (_playerShooterType != type) _playerShooterType = type;
}

// The gun's defaults are part of the figures, so they are worked out again from the checker's
// current bonuses.
void PlayerShooter::SetPlayerShooter(const PlayerShooterSO& shooter, engine::Transform* createPoint,
                                     engine::ParticleBurst* shootParticle) {
    _playerShooterSo = shooter;
    _createPointList[0] = createPoint;
    _shootParticles[0] = shootParticle;
    if (_upgradeDataChecker)
        SetSpecs(_upgradeDataChecker->ShooterObjectFireSpeed(), _upgradeDataChecker->ShooterObjectRange());
    else
        SetSpecs(0, 0);
}

// This is another hand's muzzle, not a second projectile per shot, which _playerShooterType
// decides. Null takes the muzzle away, and PrepareBullets then skips it.
void PlayerShooter::SetDoubleShooter(engine::Transform* createPoint, engine::ParticleBurst* shootParticle) {
    _createPointList[1] = createPoint;
    _shootParticles[1] = shootParticle;
}

void PlayerShooter::SetTripleShooter(engine::Transform* createPoint, engine::ParticleBurst* shootParticle) {
    _createPointList[2] = createPoint;
    _shootParticles[2] = shootParticle;
}

void PlayerShooter::ActivateDouble() {
    if (_signalBus) _signalBus->Fire(OnDoubleGunActivateSignal{});
}

void PlayerShooter::ActivateTriple() {
    if (_signalBus) _signalBus->Fire(TripleGunActivateSignal{});
}

// The main muzzle and the gun's values stay, so the player can still shoot; the extra hands must
// pass their muzzles again.
void PlayerShooter::ResetShootSpecs() {
    _createPointList[1] = _createPointList[2] = nullptr;
    _shootParticles[1] = _shootParticles[2] = nullptr;
    _playerShooterType = PlayerShooterType::Single;
}

void PlayerShooter::SetPool(ObjectPooler* pool) { _pool.Reset(pool); }

void PlayerShooter::Place(ShooterObject*& slot, engine::Transform& muzzle, engine::Transform* root, float offset,
                          float power) {
    ObjectPooler* pool = _pool.Get();
    slot = pool ? pool->GetPooledObject(kProjectileTag) : nullptr;
    if (!slot) return; // a dry pool leaves this position empty
    // Straight under the level, posed as the muzzle: a stop under the muzzle itself
    // would give every new era gun's muzzle a child list to grow.
    engine::Transform& t = slot->transform();
    t.SetParent(root, true);
    const engine::Vector3 at = muzzle.position();
    // The offset runs along world x, not the muzzle's own axis, so the spread stays sideways
    // however the hand is turned.
    t.SetPositionAndRotation({at.x + offset, at.y, at.z}, muzzle.rotation());
    slot->SetPower(power);
    // Switched on last, when parent, pose and power are set, so it doesn't come on at its old
    // place.
    slot->gameObject().SetActive(true);
}

// Fires from one muzzle; an index outside 0 to 2 or an empty muzzle does nothing. With
// _bulletXDistance 0.4, Double puts projectiles at +0.2 and -0.2, and Triple at 0, +0.4 and -0.4,
// so neighbours are 0.4 apart in both. The power isn't split: each projectile gets the full value.
void PlayerShooter::PrepareBullets(float power, int index) {
    if (index < 0 || index > 2 || !_createPointList[size_t(index)]) return;
    engine::Transform& muzzle = *_createPointList[size_t(index)];
    engine::Transform* root = LevelRoot();
    const float d = _bulletXDistance;
    switch (_playerShooterType) {
    case PlayerShooterType::Single:
        Place(_shooterObjects[0], muzzle, root, 0, power);
        break;
    case PlayerShooterType::Double:
        Place(_shooterObjects[0], muzzle, root, d / 2, power);
        Place(_shooterObjects[1], muzzle, root, -d / 2, power);
        break;
    case PlayerShooterType::Triple:
        Place(_shooterObjects[0], muzzle, root, 0, power);
        Place(_shooterObjects[1], muzzle, root, d, power);
        Place(_shooterObjects[2], muzzle, root, -d, power);
        break;
    }
    Shoot(index);
}

// The manager's active level wins; _levelRoot is the fallback when there is no manager or it has
// no level. The result can be null, so MakeRoomInLevel checks it.
engine::Transform* PlayerShooter::LevelRoot() const {
    if (_levelManager)
        if (engine::GameObject* level = _levelManager->GetActiveLevelGameObject()) return &level->transform();
    engine::GameObject* root = _levelRoot.Get();
    return root ? &root->transform() : nullptr;
}

void PlayerShooter::Shoot(int index) {
    // Every prepared projectile flies, even when the pool could not fill the first
    // position: one left behind would ride at the muzzle, taken from the pool for good.
    const int count = _playerShooterType == PlayerShooterType::Single ? 1
                      : _playerShooterType == PlayerShooterType::Double ? 2
                                                                         : 3;
    // When the pool gave nothing, there is no flash and no shoot animation either.
    bool any = false;
    for (int k = 0; k < count; ++k) any = any || _shooterObjects[size_t(k)];
    if (!any) return;
    // Runs for a shot from any of the muzzles; the second and third hands add their own animation
    // below.
    if (_playerAnimation) _playerAnimation->Shoot();
    const int gunLevel = _gunLevelSource ? _gunLevelSource->GetGunLevel() : 0;
    if (index == 2 || index == 1) {
        if (_shootParticles[size_t(index)]) _shootParticles[size_t(index)]->Emit(8);
        if (PlayerAnimation* hand = index == 2 ? _playerAnimation3 : _playerAnimation2) hand->Shoot();
    } else if (index == 0 && _shootParticles[0]) {
        _shootParticles[0]->Emit(8);
    }
    for (int k = 0; k < count; ++k) {
        ShooterObject*& slot = _shooterObjects[size_t(k)];
        if (!slot) continue;
        slot->InitData(_shooterObjectSpeed, _shooterObjectRange, 0, gunLevel);
        // Emptied after launch, so the shooter keeps no pointer to a projectile in flight.
        slot = nullptr;
    }
}

} // namespace Game
