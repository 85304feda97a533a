/*
 * Runs a magazine of gears that is loaded by power and fired one column at a time. Animator events
 * drive it: EventMoveEnd gathers the filled slots at the current position of the gears, hands
 * their summed power to the shooter and advances, and EventMoveWaitPoint later restores the slots
 * it lit. Signals change capacity, gold looks, extra shots and resets, while a second component
 * controls the speed and triggers of the step animation. Slots are addressed in two ways: in fill
 * order through Slot when loading and unlocking, and by physical position when firing.
 */
#include "game/player/gun/GearController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/player/gun/PlayerShooter.h"
#include "kit/common/ComponentExtension.h"
#include "kit/shell/GameManager.h"

namespace Game {

using namespace Trellan;

// ---- slot ---------------------------------------------------------------------
void CapacityGearPoint::OnEnable() {
    // A slot that comes into play grows in.
    transform().SetLocalScale(engine::Vector3(0));
    engine::Tweens::Scale(transform(), 1.f, 0.2f).SetEase(engine::Ease::InOutCubic);
}

void CapacityGearPoint::HitEffect() {
    engine::Tweens::Scale(transform(), 1.3f, 0.1f).SetEase(engine::Ease::InOutCubic);
    SetMaterial(_gold ? _goldHitMaterial : _hitMaterial);
    _isHit = true;
}

void CapacityGearPoint::ReverseEffect() {
    engine::Tweens::Scale(transform(), 1.f, 0.1f).SetEase(engine::Ease::InOutCubic);
    // Reads _gold at the moment of reversal, so a slot whose gold state changed while it was lit
    // still ends in the matching look.
    SetMaterial(_gold ? _goldMaterial : _defaultMaterial);
    _isHit = false;
}

void CapacityGearPoint::SetMaterial(const std::shared_ptr<engine::MaterialAsset>& material) {
    // A null material leaves the current look in place, and an equal one is not set again.
    if (_renderer && material && _renderer->sharedMaterial() != material) _renderer->SetSharedMaterial(material);
}

void CapacityGearPoint::ActivateGold() {
    _gold = true;
    SetMaterial(_goldMaterial);
}

void CapacityGearPoint::DisableGold() {
    _gold = false;
    SetMaterial(_defaultMaterial);
}

void CapacityGearPoint::ResetPoint() {
    Fullnes = false;
    if (bullet) bullet->ResetValues();
    // Only a lit slot needs its scale and material put back; others start no tween.
    if (_isHit) ReverseEffect();
}

void CapacityGearPoint::SetBullet(float power) {
    // Fullness is kept apart from the bullet: a slot without a bullet object still counts as
    // filled, and then lights up without adding power.
    Fullnes = true;
    if (bullet) bullet->SetPower(power);
}

// ---- magazine -----------------------------------------------------------------
void GearController::Construct(engine::di::SignalBus& signalBus, Trellan::Feedback sounds) {
    feedback = sounds;
    // Earlier subscriptions are dropped first, so injecting again does not register the handlers
    // twice.
    _subs.Clear();
    _signalBus = &signalBus;
    Subscribe();
}

void GearController::Subscribe() {
    _subs.Bind(*_signalBus);
    _subs.Add<OnCapacityChangedSignal>(this, &GearController::OnCapacityChanged);
    _subs.Add<OnDoubleGunActivateSignal>(this, &GearController::OnDoubleGun);
    _subs.Add<TripleGunActivateSignal>(this, &GearController::OnTripleGun);
    _subs.Add<OnGoldActivateSignal>(this, &GearController::OnGoldActivate);
    _subs.Add<OnGoldDisableSignal>(this, &GearController::OnGoldDisable);
    _subs.Add<OnDoubleBulletPowerChangedSignal>(this, &GearController::ActivateDoubleBulletPower);
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &GearController::ResetGear);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &GearController::ResetGear);
    _subs.Add<OnCalendarGameReloadedSignal>(this, &GearController::ResetGear);
}

void GearController::Awake() {
    // Taken as stored; Start clamps it before any slot is unlocked.
    _capacityCount = engine::PlayerPrefs::GetInt(CAPACITY_KEY, 0);
    // The step animation raises its events on the magazine's own animator.
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
        // The callbacks capture this, so their ids are kept for OnDestroy to remove them.
        _listeners.push_back(animator->AddEventListener("EventMoveEnd", [this](const auto&) { EventMoveEnd(); }));
        _listeners.push_back(
            animator->AddEventListener("EventMoveWaitPoint", [this](const auto&) { EventMoveWaitPoint(); }));
    }
}

void GearController::Start() {
    // A stored count beyond what the gears hold unlocks what exists.
    _capacityCount = std::clamp(_capacityCount, 0, std::max(0, MaxCapacity()));
    for (int n = 0; n < _capacityCount; ++n) Unlock(n, true);
    // Despite the name this is the last index, not a count: 10 points give 9. The first gear sets
    // the length of the turn for all gears.
    _totalIndexCount = _gearPointHolders.empty() ? 0 : int(_gearPointHolders[0]->GearPoints().size()) - 1;
    // Collected bullets land in a slot; when all are full, a run of them picks the
    // same weakest one before the first has landed. Room for several on every slot,
    // locked ones too, before they come into play.
    for (GearPointHolder* h : _gearPointHolders)
        for (CapacityGearPoint* p : h->GearPoints())
            p->transform().ReserveChildren(size_t(p->transform().childCount()) + kLandingRoom);
}

void GearController::OnDestroy() {
    _subs.Clear();
    if (auto* animator = gameObject().GetComponent<engine::Animator>())
        for (int id : _listeners) animator->RemoveEventListener(id);
    _listeners.clear();
}

CapacityGearPoint* GearController::Slot(int g) const {
    // An order list that is too short makes every slot null, which keeps the entry lookup below in
    // range.
    if (g < 0 || _activateIndexOrder.size() < size_t(kSlotsPerGear)) return nullptr;
    size_t holder = size_t(g / kSlotsPerGear);
    if (holder >= _gearPointHolders.size()) return nullptr;
    // For g = 23 this reads order entry 3 and uses that position on holder 2.
    int pos = _activateIndexOrder[size_t(g % kSlotsPerGear)];
    const auto& points = _gearPointHolders[holder]->GearPoints();
    if (pos < 0 || size_t(pos) >= points.size()) return nullptr;
    return points[size_t(pos)];
}

void GearController::Unlock(int capacitySlot, bool on) {
    // Capacity slots are counted after the base gear: capacity slot 0 is slot 10, the first in
    // fill order on holder 1.
    if (CapacityGearPoint* p = Slot(capacitySlot + kSlotsPerGear)) p->gameObject().SetActive(on);
}

CapacityGearPoint* GearController::GetCapacityGearPlace(float power) const {
    // Covers the base gear plus the unlocked slots: a capacity of 4 searches 0 to 13. The first
    // free slot wins whatever the power.
    for (int g = 0; g <= _capacityCount + kSlotsPerGear - 1; ++g) {
        CapacityGearPoint* p = Slot(g);
        if (p && !p->Fullnes && p->gameObject().activeInHierarchy()) return p;
    }
    // With no free slot, look for the weakest bullet. The strict comparison keeps the first of
    // equals, in gear and list order rather than fill order.
    CapacityGearPoint* weakest = nullptr;
    for (GearPointHolder* h : _gearPointHolders)
        for (CapacityGearPoint* p : h->GearPoints())
            if (p->Fullnes && p->bullet && (!weakest || p->bullet->GetPower() < weakest->bullet->GetPower()))
                weakest = p;
    // Only a stronger bullet replaces it: against a weakest power of 2, another 2 is refused and a
    // 3 is accepted.
    if (weakest && power > weakest->bullet->GetPower()) return weakest;
    return nullptr;
}

void GearController::AddBullet(float power) {
    // Nothing to load for a power that would only weaken the shot.
    if (!(power > 0)) return;
    CapacityGearPoint* p = GetCapacityGearPlace(power);
    if (!p) return;
    p->SetBullet(power);
}

// Fires the current column. With powers 2 and 3 at this position and a third gear empty there, the
// sum is 5 and goes out as one shot. Slots stay full, so the same column fires again on the next
// turn.
void GearController::EventMoveEnd() {
    int count = 0;
    float sum = 0;
    for (GearPointHolder* h : _gearPointHolders) {
        const auto& points = h->GearPoints();
        // A gear may have fewer points than the first one, which sets the range of _index.
        if (size_t(_index) >= points.size()) continue;
        CapacityGearPoint* p = points[size_t(_index)];
        if (!p->Fullnes) continue;
        // Remembered by pointer because _index has moved on by the time EventMoveWaitPoint
        // restores them.
        _hitPoints.push_back(p);
        p->HitEffect();
        ++count;
        if (p->bullet) sum += p->bullet->GetPower();
    }
    if (count > 0 && _playerShooter) {
        _playerShooter->PrepareBullets(sum, 0);
        // Each flag adds its own call with the full sum, not a share of it; the triple flag does
        // not depend on the double one.
        if (_doubleGunActiveness) _playerShooter->PrepareBullets(sum, 1);
        if (_tripleGunActiveness) _playerShooter->PrepareBullets(sum, 2);
    }
    _index = _index + 1 > _totalIndexCount ? 0 : _index + 1;
    // The angle is computed from the index rather than added up, so it cannot drift. With last
    // index 9 and _index 3 it is -360 * 3 / 10 = -108 degrees.
    if (_turnRoot && _totalIndexCount > 0)
        engine::Tweens::LocalRotate(*_turnRoot, {0, -360.f * float(_index) / float(_totalIndexCount + 1), 0}, 0.12f)
            .SetEase(engine::Ease::OutCubic);
}

void GearController::EventMoveWaitPoint() {
    for (CapacityGearPoint* p : _hitPoints) p->ReverseEffect();
    _hitPoints.clear();
}

// Returns the magazine to its starting state. The order matters: slots are emptied before the
// starting bullets go in, and the old capacity is locked before the stored one replaces it.
void GearController::ResetGear() {
    _doubleGunActiveness = _tripleGunActiveness = false;
    _index = 0;
    if (_turnRoot) _turnRoot->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    for (GearPointHolder* h : _gearPointHolders)
        for (CapacityGearPoint* p : h->GearPoints())
            if (p->Fullnes) p->ResetPoint();
    // ResetPoint has already restored the lit slots, so the next wait point must not reverse them
    // again.
    _hitPoints.clear();
    // Starting bullets have power 1 and fill the base gear in fill order, at most one gear's
    // worth.
    for (int g = 0; g < std::min(_initBulletCount, int(kSlotsPerGear)); ++g)
        if (CapacityGearPoint* p = Slot(g)) p->SetBullet(1);
    // Uses the count in play, so unsaved unlocks are taken back too: with 7 in play and 4 stored,
    // capacity slots 0 to 3 end up open.
    for (int n = 0; n < _capacityCount; ++n) Unlock(n, false);
    _capacityCount = std::clamp(engine::PlayerPrefs::GetInt(CAPACITY_KEY, 0), 0, std::max(0, MaxCapacity()));
    for (int n = 0; n < _capacityCount; ++n) Unlock(n, true);
}

// oldCount only sets the number of rounds; the slot to open comes from _capacityCount, which
// advances with each unlock and stops at the maximum. A count of zero or less opens nothing.
void GearController::UnlockStep(int oldCount, int count) {
    const int max = MaxCapacity();
    for (int i = oldCount; i < oldCount + count; ++i) {
        if (_capacityCount >= max) break;
        Unlock(_capacityCount, true);
        ++_capacityCount;
        // Bursts when a gear is completed: going from 8 to 11 passes 10 and emits once.
        if (_capacityCount % kSlotsPerGear == 0 && _gearSetParticle) _gearSetParticle->Emit(24);
    }
}

void GearController::IncreaseCapacity(int capacity, bool saving) {
    const int oldCount = _capacityCount;
    const int max = MaxCapacity();
    if (_capacityCount + capacity >= 0 && _capacityCount + capacity < max ) feedback.Play(Trellan::AudioClipType::CapacityIncreased);
    // A saved increase applies at once and stores the count actually reached, after the cap. The
    // other path waits and stores nothing, so ResetGear goes back to the stored count.
    if (saving) {
        UnlockStep(oldCount, capacity);
        engine::PlayerPrefs::SetInt(CAPACITY_KEY, _capacityCount);
    } else {
        // Each delayed request starts from the count current when it runs.
        ComponentExtension::Delay(this, 0.7f, [this, capacity] { UnlockStep(_capacityCount, capacity); });
    }
}

void GearController::ActivateDoubleBulletPower() {
    // Goes through SetPower so that model and label follow: 1.5 becomes 3. Bullets loaded later
    // are not doubled.
    for (GearPointHolder* h : _gearPointHolders)
        for (CapacityGearPoint* p : h->GearPoints())
            if (p->Fullnes && p->bullet) p->bullet->SetPower(p->bullet->GetPower() * 2);
}

void GearController::OnGoldActivate() {
    // Includes locked slots, so one unlocked during gold already has the right look.
    for (GearPointHolder* h : _gearPointHolders)
        for (CapacityGearPoint* p : h->GearPoints()) p->ActivateGold();
}

void GearController::OnGoldDisable() {
    for (GearPointHolder* h : _gearPointHolders)
        for (CapacityGearPoint* p : h->GearPoints()) p->DisableGold();
}

// ---- step animation -----------------------------------------------------------
void GearAnimation::Construct(engine::di::SignalBus& signalBus, GameManager& gameManager) {
    _subs.Clear();
    _signalBus = &signalBus;
    _gameManager = &gameManager;
    Subscribe();
}

void GearAnimation::Subscribe() {
    _subs.Bind(*_signalBus);
    _subs.Add<OnPlayerMoveStateSignal>(this, &GearAnimation::Move);
    _subs.Add<OnPlayerIdleStateSignal>(this, &GearAnimation::Idle);
    _subs.Add<OnPlayerEvolveStateSignal>(this, &GearAnimation::Idle);
    _subs.Add<SROptionsLoadLevelSignal>(this, &GearAnimation::Idle);
    _subs.Add<OnLevelStartedSignal>(this, &GearAnimation::Run);
    _subs.Add<GameUnPausedSignal>(this, &GearAnimation::Run);
    _subs.Add<OnLevelCompletedSignal>(this, &GearAnimation::Stop);
    _subs.Add<OnCalendarLevelCompletedSignal>(this, &GearAnimation::Stop);
    _subs.Add<GamePausedSignal>(this, &GearAnimation::Stop);
}

void GearAnimation::Awake() {
    // The hashes must exist before Start, whose SetSpeed call already uses one.
    _speedHash = engine::Animator::StringToHash("SpeedMultiplier");
    _gearStartHash = engine::Animator::StringToHash("GearStart");
    _gearStopHash = engine::Animator::StringToHash("GearStop");
}

// The animation stands still until a move signal or a new fire rate gives it speed.
void GearAnimation::Start() { SetSpeed(0); }

void GearAnimation::OnDestroy() { _subs.Clear(); }

void GearAnimation::SetSpeed(float value) {
    if (_animator) _animator->SetFloat(_speedHash, value);
}

void GearAnimation::SetAnimationFireRate(float value) {
    // The undivided value is kept so that Move can restore the speed after Idle has set it to 0. A
    // rate of 3 with a divisor of 2 plays at 1.5; the divisor must not be 0.
    _shootSpeed = value;
    SetSpeed(value / _fireSpeedDivisionValue);
}

void GearAnimation::Run() {
    // Level start and unpause both arrive here, and neither starts the gears unless the game state
    // is Game.
    if (!_animator || !_gameManager || _gameManager->GetState() != GameState::Game) return;
    // A trigger can stay pending until a transition uses it, so both are cleared first; a leftover
    // stop could otherwise end the run just started.
    _animator->ResetTrigger(_gearStartHash);
    _animator->ResetTrigger(_gearStopHash);
    _animator->SetTrigger(_gearStartHash);
}

void GearAnimation::Stop() {
    if (!_animator) return;
    _animator->ResetTrigger(_gearStartHash);
    _animator->ResetTrigger(_gearStopHash);
    _animator->SetTrigger(_gearStopHash);
}

} // namespace Game
