/*
 * Swaps the gun model in each hand, puts golden guns in their place for gold, and keeps the
 * shooter's muzzles in step. ActivateGun picks the new gun and shrinks the old one; HandOver, a
 * moment later, reads whichever gun is active by then, shows it and passes its muzzle on. Clearing
 * _activeGun therefore also calls off a waiting hand-over. Extra hands and gold are switched by
 * bus signals that several classes here hear, so Bind has to come first.
 */
#include "game/player/gun/Guns.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "game/player/PlayerBase.h"
#include "game/player/PlayerManager.h"
#include "game/player/gun/GunEvolve.h"
#include "kit/common/ComponentExtension.h"

namespace Game {

using namespace Trellan;
using engine::Tweens;

// ---- hand ----------------------------------------------------------------------
void GunController::Construct(engine::di::SignalBus& signalBus, engine::di::Optional<PlayerManager> playerManager,
                              engine::di::Optional<IEquippedCharmSource> charms, Feedback feedback) {
    Bind(signalBus, playerManager, charms, feedback);
}

void GunController::Bind(engine::di::SignalBus& signalBus, PlayerManager* playerManager,
                         IEquippedCharmSource* charms, Feedback feedback) {
    _subs.Clear();
    _signalBus = &signalBus;
    _playerManager = playerManager;
    _progressiveRewardManager = charms;
    _feedback = feedback;
    _subs.Bind(signalBus);
    _subs.Add<OnDoubleGunActivateSignal>(this, &GunController::MoveOnX);
    _subs.Add<OnGoldActivateSignal>(this, &GunController::OnGold);
    _subs.Add<ProgressiveRewardStateChangedSignal>(this, &GunController::ActivateCharm);
}

void GunController::Start() {
    if (_doubleGun) MoveOnX();
}

// An index outside the list, negative ones included, picks the last gun and latches that choice:
// with four guns, index 4 gives 3, and a later index 1 gives 3 as well. ResetGuns leaves the latch
// set. An empty list would give -1, so ActivateGun checks for that first.
int GunController::GetActivateGunIndex(int index) {
    if (index >= 0 && index < int(_gunList.size()) && !_maxHandActivated) return index;
    _maxHandActivated = true;
    return int(_gunList.size()) - 1;
}

void GunController::ActivateGun(int index, bool announce) {
    if (_gunList.empty()) return;
    const int i = GetActivateGunIndex(index);
    Gun* next = _gunList[size_t(i)];
    Gun* old = _activeGun.Get();
    if (old && old->GunObj && next && next->GunObj == old->GunObj) return;
    if (old && old->GunObj) {
        engine::GameObject* model = old->GunObj;
        // Kept on the gun, not in the callback: a capture of a pointer and a scale no
        // longer fits in the callback's own storage and would cost a heap block a swap.
        // A shrink still running (the gun was asked back and away again within the
        // hand-over) has the scale to give back already; this one reads it mid-way.
        if (!old->_hideTween.IsActive()) old->_shownScale = model->transform().localScale();
        old->_hideTween = Tweens::Scale(model->transform(), 0.f, _shrinkSeconds)
                              .SetEase(engine::Ease::OutQuad)
                              .OnComplete([old] {
                                  // Hidden before the scale is given back, so the model doesn't
                                  // flash up at full size.
                                  old->GunObj->SetActive(false);
                                  old->GunObj->transform().SetLocalScale(old->_shownScale);
                              })
                              .SetLink(old);
    }
    if (announce && _playerManager)
        if (PlayerBase* player = _playerManager->Player()) player->ChangeState(PlayerStates::Evolve);
    // Set before the delay: after two swaps within _handOverSeconds, both waiting calls hand over
    // the second gun.
    _activeGun.Reset(next);
    ComponentExtension::Delay(this, _handOverSeconds, [this] { HandOver(); });
    if (announce) _feedback.Play(AudioClipType::GunEvolved);
}

void GunController::HandOver() {
    Gun* gun = _activeGun.Get();
    if (!gun) return;
    if (_shooter) {
        // The main gun's values serve the whole shooter; the other hands add just a muzzle and a
        // flash.
        if (_mainGun) _shooter->SetPlayerShooter(gun->GunShooterVariables, gun->CreatePoint, gun->ParticleSystem);
        else if (_doubleGun) _shooter->SetDoubleShooter(gun->CreatePoint, gun->ParticleSystem);
        else if (_tripleGun) _shooter->SetTripleShooter(gun->CreatePoint, gun->ParticleSystem);
    }
    if (gun->GunObj) {
        // Shown again before its own shrink ended: the shrink must not hide it later.
        if (gun->_hideTween.IsActive()) {
            // A gun asked back at once gets here after 0.1 s by default, with its 0.35 s shrink
            // still running. SetActive(true) must follow the kill, since the shrink's callback
            // switches the model off.
            gun->_hideTween.Kill(true);
            gun->_hideTween = {};
        }
        gun->GunObj->SetActive(true);
    }
    ActivateCharm();
}

void GunController::SetActiveness(bool val) {
    _activeness = val;
    gameObject().SetActive(val);
    if (val) return;
    // Forgetting the gun also calls off a waiting hand-over, which would give the shooter back a
    // muzzle cleared below. Once switched on again, the hand needs a new ActivateGun.
    _activeGun.Reset(nullptr);
    // A hand put away stops firing: its muzzle leaves the shooter.
    if (_shooter && _doubleGun) _shooter->SetDoubleShooter(nullptr, nullptr);
    if (_shooter && _tripleGun) _shooter->SetTripleShooter(nullptr, nullptr);
}

// Start and the signal can both run this. The target is a fixed local x, so a repeat doesn't push
// the hand further, and the kill keeps two tweens off one transform.
void GunController::MoveOnX() {
    _moveTween.Kill();
    _moveTween = Tweens::LocalMoveX(transform(), _moveXVal, _moveSeconds).SetEase(engine::Ease::InOutQuad);
}

void GunController::ResetGuns() {
    // Killed before the position is set, or the tween would go on writing over it.
    _moveTween.Kill();
    transform().SetLocalPosition(_restPosition);
    if (Gun* gun = _activeGun.Get()) {
        gun->_hideTween.Kill(true);
        if (gun->GunObj) gun->GunObj->SetActive(false);
    }
    // With no active gun, the next ActivateGun shows even the same model again instead of
    // returning early, and shrinks nothing.
    _activeGun.Reset(nullptr);
}

void GunController::OnGold() {
    Gun* gun = _activeGun.Get();
    if (!gun) return;
    if (gun->GunObj) gun->GunObj->SetActive(false);
    _activeGun.Reset(nullptr);
}

void GunController::ActivateCharm() {
    if (!_activeGun.Get() || !_charmController) return;
    if (_progressiveRewardManager && _progressiveRewardManager->GetEquipped()) _charmController->ActivateCharm();
}

// ---- extra hands -----------------------------------------------------------------
void GunCapacityController::Bind(engine::di::SignalBus& signalBus, GunEvolveController* evolve) {
    _subs.Clear();
    _signalBus = &signalBus;
    // Null keeps the controller already set: Construct passes null and must not undo an earlier
    // SetEvolveController.
    if (evolve) _evolve = evolve;
    _subs.Bind(signalBus);
    _subs.Add<OnLevelCreatedSignal>(this, &GunCapacityController::OnLevelCreated);
    _subs.Add<OnDoubleGunActivateSignal>(this, &GunCapacityController::OnDoubleGun);
    _subs.Add<TripleGunActivateSignal>(this, &GunCapacityController::OnTripleGun);
}

// Goes over the bus rather than straight to _evolve, because the hands and the gold controller
// need to hear it too; this class gets its own signals back in OnDoubleGun and OnTripleGun.
void GunCapacityController::OnLevelCreated() {
    if (!_handsOnAtLevelCreation || !_signalBus) return;
    _signalBus->Fire(OnDoubleGunActivateSignal{});
    _signalBus->Fire(TripleGunActivateSignal{});
}

void GunCapacityController::OnDoubleGun() {
    if (_evolve) _evolve->OnDoubleGunActivate();
}

void GunCapacityController::OnTripleGun() {
    if (_evolve) _evolve->OnTripleGunActivate();
}

// ---- gold ----------------------------------------------------------------------------
namespace {
void ShowGun(Gun* gun, bool on) {
    if (gun && gun->GunObj) gun->GunObj->SetActive(on);
}
} // namespace

void GoldGunController::Bind(engine::di::SignalBus& signalBus, PlayerShooter* shooter) {
    _subs.Clear();
    _signalBus = &signalBus;
    if (shooter) _playerShooter = shooter;
    // Room for a run of gold gates inside one gold time, so a gate in play adds no block.
    _pendingEnds.reserve(kPendingEndsRoom);
    _subs.Bind(signalBus);
    _subs.Add<OnGoldActivateSignal>(this, &GoldGunController::OnGoldSignal);
    _subs.Add<OnDoubleGunActivateSignal>(this, &GoldGunController::DoubleGun);
    _subs.Add<TripleGunActivateSignal>(this, &GoldGunController::TripleGun);
    _subs.Add<ProgressiveRewardStateChangedSignal>(this, &GoldGunController::ActivateCharm);
    // If the component was enabled before it had a bus, OnEnable returned without listening for
    // the end of gold, so it runs again here. It clears its list first, so a second run adds no
    // duplicate.
    if (isActiveAndEnabled()) OnEnable();
}

// The two lists live differently: _subs lasts from Bind to OnDestroy, so gold and extra hands are
// noted even while disabled, but the end of gold is heard only while enabled. Reset covers that
// gap.
void GoldGunController::OnEnable() {
    ActivateCharm();
    if (!_signalBus) return;
    _enabledSubs.Clear();
    _enabledSubs.Bind(*_signalBus);
    _enabledSubs.Add<OnGoldDisableSignal>(this, &GoldGunController::DisableGold);
}

void GoldGunController::OnDisable() { _enabledSubs.Clear(); }

void GoldGunController::OnDestroy() {
    CancelPendingEnds();
    _subs.Clear();
    _enabledSubs.Clear();
}

void GoldGunController::CancelPendingEnds() {
    for (engine::TweenHandle& end : _pendingEnds) end.Kill();
    _pendingEnds.clear();
}

// Once gold is infinite, later calls return here, and neither DisableGold nor Reset ends it. Timed
// golds don't add up: with 8 s, gates at 0 s and 5 s set ends at 8 s and 13 s, and the one at 8 s
// switches gold off and drops the other.
void GoldGunController::ActivateGold(bool isInfinite) {
    if (_isInfinite) return;
    if (isInfinite) {
        _isInfinite = true;
        // A timed end still pending would switch the gold off for good.
        CancelPendingEnds();
    }
    if (_playerShooter && _mainGun)
        _playerShooter->SetPlayerShooter(_mainGun->GunShooterVariables, _mainGun->CreatePoint, _mainGun->ParticleSystem);
    ShowGun(_mainGun, true);
    _goldActiveness = true;
    if (_doubleGun) ActivateDoubleGold();
    if (_tripleGun) ActivateTripleGold();
    if (isInfinite) return;
    // Finished ends leave their slot; the list stays as long as the gates in a row.
    std::erase_if(_pendingEnds, [](const engine::TweenHandle& h) { return !h.IsActive(); });
    // Unscaled, so slowing the game doesn't lengthen the gold. The end goes out as a signal
    // instead of a direct DisableGold, so that other listeners hear it too.
    _pendingEnds.push_back(engine::Tweens::DelayedCall(
        _goldTime,
        [this] {
            if (_signalBus) _signalBus->Fire(OnGoldDisableSignal{});
        },
        /*unscaled=*/true));
    _pendingEnds.back().SetLink(this);
}

void GoldGunController::ActivateDoubleGold() {
    ShowGun(_secondGun, true);
    if (_playerShooter && _secondGun) _playerShooter->SetDoubleShooter(_secondGun->CreatePoint, _secondGun->ParticleSystem);
    if (_charmControllers[1]) _charmControllers[1]->ActivateCharm();
}

void GoldGunController::ActivateTripleGold() {
    ShowGun(_thirdGun, true);
    if (_playerShooter && _thirdGun) _playerShooter->SetTripleShooter(_thirdGun->CreatePoint, _thirdGun->ParticleSystem);
    if (_charmControllers[2]) _charmControllers[2]->ActivateCharm();
}

void GoldGunController::DoubleGun() {
    _doubleGun = true;
    if (_goldActiveness) ActivateDoubleGold();
}

void GoldGunController::TripleGun() {
    _tripleGun = true;
    if (_goldActiveness) ActivateTripleGold();
}

void GoldGunController::DisableGold() {
    // Infinite gold has no end; a stray end signal changes nothing.
    if (_isInfinite) return;
    // Drops ends left by other gates, which could cut a later gold short. _doubleGun and
    // _tripleGun stay set, so the next gold covers the same hands.
    CancelPendingEnds();
    ShowGun(_mainGun, false);
    if (_doubleGun) ShowGun(_secondGun, false);
    if (_tripleGun) ShowGun(_thirdGun, false);
    _goldActiveness = false;
}

// Infinite gold stays on through a new run; its extra hands are forgotten and shown golden again
// when their signals come.
void GoldGunController::Reset() {
    if (!_isInfinite) {
        CancelPendingEnds();
        if (_goldActiveness) {
            if (_signalBus) _signalBus->Fire(OnGoldDisableSignal{});
            if (_goldActiveness) DisableGold(); // nobody listening while disabled
        }
    }
    // Cleared last: DisableGold reads both flags to know which golden guns to hide.
    _doubleGun = _tripleGun = false;
}

void GoldGunController::ActivateCharm() {
    if (!_goldActiveness) return;
    for (IHandCharm* charm : _charmControllers)
        if (charm) charm->ActivateCharm();
}

void GoldGunController::Goldd() {
    if (_signalBus) _signalBus->Fire(OnGoldActivateSignal{false});
}

// Slot i belongs to hand i and stays null for a hand that is missing, off or without a gun.
std::array<engine::Transform*, 3> GoldGunController::ActiveGuns() const {
    std::array<engine::Transform*, 3> out{};
    for (size_t i = 0; i < _hands.size(); ++i)
        if (_hands[i] && _hands[i]->Activeness())
            if (Gun* g = _hands[i]->ActiveGun()) out[i] = g->GunObj ? &g->GunObj->transform() : nullptr;
    return out;
}

// Doesn't look at whether gold is on; GoldActive tells that. The second and third slots stay null
// until their hand's signal has come.
std::array<engine::Transform*, 3> GoldGunController::GoldenGuns() const {
    std::array<engine::Transform*, 3> out{};
    const Gun* guns[3] = {_mainGun, _doubleGun ? _secondGun : nullptr, _tripleGun ? _thirdGun : nullptr};
    for (size_t i = 0; i < 3; ++i)
        if (guns[i] && guns[i]->GunObj) out[i] = &guns[i]->GunObj->transform();
    return out;
}

} // namespace Game
