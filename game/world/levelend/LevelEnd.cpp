/*
 * Builds and runs the rows of breakable blocks at the end of a level and the reward area behind
 * them. When a level is created, LevelEnd picks a layout, makes a row for each of its values and
 * places the reward area past the last one. Projectiles lower a block's count until it breaks. A
 * row's trigger reports to LevelEnd, which passes the index to the fever mode or else completes
 * the level, and keeps the best row in PlayerPrefs. The reward area shows the current pet and
 * offers it when the player arrives.
 */
#include "game/world/levelend/LevelEnd.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/GunSeams.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/boxes/LevelEndMoney.h"
#include "kit/components/TriggerListener.h"
#include "kit/shell/GameManager.h"

namespace Game {

// Three layouts of ten rows each: step 5 gives counts 5, 10 up to 50, and step 15 gives 15, 30 up
// to 150.
LevelEndSettings LevelEndSettings::Default() {
    LevelEndSettings s;
    for (int step : {5, 10, 15}) {
        LevelEndBoxValues layout;
        for (int row = 1; row <= 10; ++row) layout.Values.push_back(step * row);
        s.Values.push_back(std::move(layout));
    }
    return s;
}

// ---- block ---------------------------------------------------------------------
void LevelEndObject::Construct(PickupLinks injected, engine::di::Optional<IUpgradeManager> upgradeManager) {
    links = injected;
    // An injection without a manager keeps the one set earlier.
    if (upgradeManager) _upgradeManager = upgradeManager;
}

void LevelEndObject::Start() {
    _startScale = transform().localScale();
    _started = true;
}

// The button is looked up before SetMoney, which reads its value, and the count is stored before
// SetLabel, which prints it.
void LevelEndObject::InitData(float count, float moneyGain) {
    _money = moneyGain;
    _upgradeButtonIncome = _upgradeManager ? _upgradeManager->TryGetButton(UpgradeType::Income) : nullptr;
    if (_upgradeButtonIncome) {
        // The listener is not removed when the block goes, so it holds a Ref and does nothing once
        // that yields null.
        engine::Ref<LevelEndObject> self(this);
        _upgradeButtonIncome->AddUpgradedListener([self] {
            if (LevelEndObject* o = self.Get()) o->SetMoney();
        });
    }
    _count = count;
    SetMoney();
    SetLabel();
}

// Without upgrades the Income value is at its default of 0: the base money.
void LevelEndObject::SetMoney() {
    // The upgrade value is a share added on top of the base: money 10 with a value of 0.5 pays 15.
    const float v = _upgradeButtonIncome ? _upgradeButtonIncome->Value() : 0.f;
    if (_levelEndMoney) _levelEndMoney->MoneyValueSet(_money + _money * v, _chestDollarParticle);
}

void LevelEndObject::SetLabel() {
    if (!_countText) return;
    char text[32];
    FormatCount(_count, text, sizeof text);
    _countText->SetText(text);
}

void LevelEndObject::RemoveObjectValue(float power, const engine::Vector3& pos) {
    if (_broken) return;
    // A hit of 8 on a count of 5 leaves 0, and a negative power cannot raise the count. The inner
    // max keeps the upper bound from falling below the lower one, which std::clamp requires.
    _count = std::clamp(_count - power, 0.f, std::max(_count, 0.f));
    if (_hitParticle) _hitParticle->Emit(12, pos);
    SetLabel();
    // A hit can arrive before Start; the rest scale is then taken here, before the pulse changes
    // it.
    if (!_started) _startScale = transform().localScale();
    // The running pulse is stopped so that two tweens never drive the same scale. The new one is
    // given the stored rest scale, since the current scale may be halfway through a pulse.
    _scaleTween.Kill();
    _scaleTween = PulseScale(transform(), _startScale, _scaleMultiplier, _duration);
    links.BulletHit();
    if (_count > 0) return;
    // From here on further hits return at the top, so the money is released once.
    _broken = true;
    // The pulse just started must not work against the scaling in DestroyScale.
    _scaleTween.Kill();
    if (_levelEndMoney) _levelEndMoney->LevelEndObjectDestroyed();
    gameObject().SetTag("Untagged");
    if (_countText) _countText->gameObject().SetActive(false);
    DestroyScale(gameObject(), 0.15f);
}

void LevelEndObjectCollision::Start() {
    if (!_levelEndObject) _levelEndObject = gameObject().GetComponentInParent<LevelEndObject>();
}

// Broken blocks are turned away before TakeProjectile, so they do not use up a projectile while
// they disappear.
void LevelEndObjectCollision::OnTriggerEnter(engine::Collider& other) {
    LevelEndObject* block = _levelEndObject;
    if (!block || block->Broken()) return;
    TakeProjectile(other, gameObject().GetComponent<engine::Collider>(),
                   [block](float power, const engine::Vector3& at) { block->RemoveObjectValue(power, at); });
}

// ---- row -----------------------------------------------------------------------
void LevelEndPart::InitData(float count, int index, float moneyGain, LevelEnd* levelEnd,
                            ILevelEndFeverMode* levelEndFeverMode, engine::di::SignalBus* signalBus) {
    _levelEnd = levelEnd;
    _levelEndFeverMode = levelEndFeverMode;
    _signalBus = signalBus;
    _count = count;
    _index = index;
    if (_multiplierTMP) {
        char text[16];
        // The label counts from one: the row with index 0 shows X1.
        std::snprintf(text, sizeof text, "X%d", index + 1);
        _multiplierTMP->SetText(text);
    }
    for (LevelEndObject* o : _levelEndObjects)
        if (o) o->InitData(count, moneyGain);
}

void LevelEndPart::Start() {
    for (Trellan::TriggerListener* l : _triggerListeners) Listen(l);
    // The bus comes from InitData, so that must run before Start for the row to hear of a revive.
    // The check for empty subscriptions prevents a second one.
    if (_signalBus && _subs.empty()) {
        _subs.Bind(*_signalBus);
        _subs.Add<Trellan::FeverReviveCompleteSignal>([this] { ReActivateTrigger(); });
    }
}

void LevelEndPart::OnDestroy() { _subs.Clear(); }

// Null and already listed listeners are ignored, so re-arming a trigger that is still active does
// not make it report twice.
void LevelEndPart::Listen(Trellan::TriggerListener* listener) {
    if (!listener) return;
    for (const Listening& l : _listening)
        if (l.listener == listener) return;
    const Trellan::EventToken token = listener->OnTriggerEnterSignal.Add(
        [this](Trellan::TriggerListener& l, engine::Collider&) { OnReached(l); });
    _listening.push_back({listener, token});
}

// Entering a row means the one before it was passed, so row 3 scores index 2. Row 0 scores -1, the
// same as having no record, and changes nothing.
void LevelEndPart::OnReached(Trellan::TriggerListener& listener) {
    if (_levelEnd) _levelEnd->RowReached(_index);
    if (_levelEnd) _levelEnd->CheckHighScore(_index - 1);
    for (size_t i = 0; i < _listening.size(); ++i) {
        if (_listening[i].listener != &listener) continue;
        // The trigger reports once and is then unsubscribed by its token. It is remembered below
        // so that a completed fever revive can arm it again.
        listener.OnTriggerEnterSignal.Remove(_listening[i].token);
        _listening.erase(_listening.begin() + long(i));
        break;
    }
    _hitTriggerListener.Reset(&listener);
}

void LevelEndPart::DestroyLine() {
    for (LevelEndObject* o : _levelEndObjects)
        if (o && !o->gameObject().destroyPending()) o->gameObject().SetActive(false);
    _levelEndObjects.clear();
    _triggerListeners.clear();
}

// Only the trigger reached last is armed again; before any was reached this does nothing.
void LevelEndPart::ReActivateTrigger() {
    if (Trellan::TriggerListener* l = _hitTriggerListener.Get()) Listen(l);
}

// ---- rows ----------------------------------------------------------------------
void LevelEnd::Construct(engine::di::Container& container, PickupLinks injected,
                         engine::di::Optional<ILevelEndFeverMode> feverMode,
                         engine::di::Optional<ILevelEndPetRewards> rewardManager) {
    links = injected;
    // A fever mode or reward manager that is already set wins over the injected one.
    if (!_feverMode) _feverMode = feverMode;
    if (!_rewardManager) _rewardManager = rewardManager;
    if (links.signalBus) Bind(*links.signalBus, &container, links.gameManager);
}

// Earlier subscriptions are dropped first, so binding again does not build the rows twice for one
// signal.
void LevelEnd::Bind(engine::di::SignalBus& signalBus, engine::di::Container* container, Trellan::GameManager* gameManager) {
    _subs.Clear();
    _subs.Bind(signalBus);
    _signalBus = &signalBus;
    _container = container;
    _gameManager = gameManager;
    links.signalBus = &signalBus;
    if (gameManager) links.gameManager = gameManager;
    _subs.Add<Trellan::OnLevelCreatedSignal>([this](const Trellan::OnLevelCreatedSignal& s) { OnLevelCreated(s); });
    _subs.Add<Trellan::OnNextLevelButtonClickedSignal>([this] { Reset(); });
    _subs.Add<Trellan::OnRetryLevelButtonClickedSignal>([this] { Reset(); });
    // Without a container the reward area listens through its level end.
    if (!container && _rewardArea)
        if (auto* area = _rewardArea->GetComponent<LevelEndRewardArea>()) {
            if (!area->_petRewardManager) area->_petRewardManager = _rewardManager;
            area->Bind(signalBus, gameManager);
        }
}

// -1 stands for no record yet, so index 0 already counts as an improvement.
void LevelEnd::Awake() { _highScoreIndex = engine::PlayerPrefs::GetInt(kHighScoreKey, -1); }

void LevelEnd::OnDestroy() { _subs.Clear(); }

void LevelEnd::DestroyRows() {
    // The Refs are walked instead of the raw pointers, because a row may already be gone. Both
    // lists are emptied together so that no stale pointer stays behind.
    for (const auto& r : _createdRefs)
        if (LevelEndPart* row = r.Get()) engine::Destroy(&row->gameObject());
    _createdRefs.clear();
    _createdLevelEnds.clear();
}

void LevelEnd::OnLevelCreated(const Trellan::OnLevelCreatedSignal& s) {
    // Calendar levels have no level end. The subscriptions stay, so the next ordinary level
    // switches the object back on.
    if (s.isCalendarLevel) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // A level built over the last one (a chosen level) starts its rows afresh too.
    DestroyRows();
    _currentZOffset = 0;
    const auto& layouts = _levelEndSettings.Values;
    const engine::Vector3 origin = transform().position();
    if (!layouts.empty() && _rowTemplate) {
        const int won = _rewardManager ? _rewardManager->GetIndexOfCurrentLevelEndReward() : 0;
        // The reward index picks the layout, and an index past the end keeps the last one: with
        // three layouts, 7 gives layout 2. Without a manager it is the first.
        const auto& layout = layouts[size_t(std::clamp(won, 0, int(layouts.size()) - 1))];
        engine::Runtime& rt = runtime();
        for (size_t i = 0; i < layout.Values.size(); ++i) {
            engine::GameObject* go = rt.Instantiate(*_rowTemplate, &transform(), _container);
            LevelEndPart* row = go ? go->GetComponent<LevelEndPart>() : nullptr;
            if (!row) continue;
            // Rows made without a container reach the wallet and the bus through this.
            if (!_container)
                for (LevelEndObject* o : row->_levelEndObjects) {
                    if (!o) continue;
                    o->links = links;
                    if (o->_levelEndMoney) o->_levelEndMoney->links = links;
                }
            // The offset grows only after a row is made: with a step of 4 the rows stand at 0, 4
            // and 8, and a failed one leaves no gap.
            go->transform().SetPositionAndRotation(origin + engine::Vector3(0, 0, _currentZOffset),
                                                   engine::Quaternion(1, 0, 0, 0));
            // The links must be in place by now, since InitData already passes the money value on.
            // The row gets its layout index, which can differ from its place in the created list.
            row->InitData(float(layout.Values[i]), int(i), float(_levelEndSettings.MoneyGain), this, _feverMode,
                          _signalBus);
            _createdLevelEnds.push_back(row);
            _createdRefs.emplace_back(row);
            _currentZOffset += _zOffset;
        }
    }
    // The loop leaves the offset one step past the last row. Ten rows at step 4 and a reward
    // offset of 6 put the area at 46.
    _currentZOffset += _zRewardOffset;
    if (_rewardArea)
        _rewardArea->transform().SetPosition(origin + engine::Vector3(0, -1.5f, _currentZOffset));
    ShowHighScore();
}

void LevelEnd::Reset() {
    // The marker may hang on a row and would be destroyed with it, so it is brought back first.
    if (_highScore) _highScore->transform().SetParent(&transform(), true);
    DestroyRows();
    _currentZOffset = 0;
}

// With a fever mode bound, that decides what reaching a row means; without it, the row completes
// the level.
void LevelEnd::RowReached(int index) {
    if (_feverMode) _feverMode->CheckFeverMode(index);
    else if (_gameManager) _gameManager->GameCompleted(0);
}

void LevelEnd::CheckHighScore(int index) {
    // Only a strictly better row is written, so equal or lower ones touch neither the storage nor
    // the marker.
    if (_highScoreIndex >= index) return;
    _highScoreIndex = index;
    engine::PlayerPrefs::SetInt(kHighScoreKey, index);
    ShowHighScore();
}

void LevelEnd::ShowHighScore() {
    const int best = engine::PlayerPrefs::GetInt(kHighScoreKey, -1);
    // The marker also stays as it is when the best row is not part of the current layout.
    if (best < 0 || !_highScore) return;
    LevelEndPart* row = nullptr;
    for (LevelEndPart* r : _createdLevelEnds)
        if (r->Index() == best) row = r;
    if (!row || !row->HighScoreTransform()) return;
    engine::Transform& marker = _highScore->transform();
    _highScore->SetActive(true);
    marker.SetParent(row->HighScoreTransform(), true);
    marker.SetPosition(row->HighScoreTransform()->position());
    marker.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    // Starting from zero lets the marker grow to 0.7 in half a second, with the overshoot of the
    // easing.
    marker.SetLocalScale(engine::Vector3(0));
    engine::Tweens::Scale(marker, 0.7f, 0.5f).SetEase(engine::Ease::InOutBack);
}

// ---- reward area -------------------------------------------------------------------
void LevelEndRewardArea::Construct(engine::di::Optional<ILevelEndPetRewards> petRewardManager,
                                   engine::di::Optional<IPetClaimPopup> claimPopUp, Trellan::Feedback sounds,
                                   engine::di::Optional<engine::di::SignalBus> signalBus,
                                   engine::di::Optional<Trellan::GameManager> gameManager) {
    if (!_petRewardManager) _petRewardManager = petRewardManager;
    if (!_claimPopUp) _claimPopUp = claimPopUp;
    feedback = sounds;
    if (signalBus) Bind(*signalBus, gameManager);
}

// Clearing first keeps a repeated Bind from handling the level signal twice.
void LevelEndRewardArea::Bind(engine::di::SignalBus& signalBus, Trellan::GameManager* gameManager) {
    _subs.Clear();
    _subs.Bind(signalBus);
    _signalBus = &signalBus;
    _gameManager = gameManager;
    _subs.Add<Trellan::OnLevelCreatedSignal>([this] { OnLevelCreated(); });
}

void LevelEndRewardArea::OnDestroy() { _subs.Clear(); }

void LevelEndRewardArea::OnLevelCreated() {
    const PetTypes* current = _petRewardManager ? _petRewardManager->CurrentLevelEndReward() : nullptr;
    if (!current || *current == PetTypes::None) return;
    // The old view is hidden before the search, so a type missing from the list leaves no active
    // pet, and entering the area then completes the level.
    if (_activePet && _activePet->view) _activePet->view->SetActive(false);
    _activePet = nullptr;
    for (const LevelEndPetView& v : _petList)
        if (v.type == *current) {
            // This points into _petList, so the list must not be resized while a pet is active.
            _activePet = &v;
            if (v.view) v.view->SetActive(true);
            break;
        }
}

void LevelEndRewardArea::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(Game::GlobalVariables::TagPlayer) || !_gameManager) return;
    feedback.Vibrate(Trellan::HapticType::Default);
    const LevelEndPetView* pet = _activePet;
    // Without the claim popup the pet cannot be offered: the level completes.
    if (!pet || !_claimPopUp || !_petRewardManager) {
        _gameManager->GameCompleted(0);
        return;
    }
    // The level pauses instead of completing while the popup is open.
    _gameManager->GamePaused(0);
    // The callback captures the type and the manager, not the area or the active pet, so a later
    // change of pet does not alter what is claimed. The manager must outlive the popup.
    const PetTypes type = pet->type;
    ILevelEndPetRewards* rewards = _petRewardManager;
    _claimPopUp->Show([rewards, type] { rewards->Claimed(type); });
}

} // namespace Game
