/*
 * Keeps an experience total, moves it through the steps and shows it on a bar and through scene
 * items. A change sets _currentExp at once, then a tween carries the shown _exp towards it; each
 * tween update refreshes the bar, and a full bar completes a step. EvolveManager announces steps,
 * downgrades and the max state through its events, which Evolver turns into item changes and bonus
 * signals. The isSave flag travels through the whole chain and decides whether a change reaches
 * the save store. A bar must be set before state can load or steps can complete.
 */
#include "kit/evolve/EvolveManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"
#include "kit/shell/SaveManager.h"

namespace Trellan {

using engine::Tweens;

// ---- EvolveData -------------------------------------------------------------------

void EvolveData::LoadData() {
    for (size_t i = 0; i < EvolveValues.size(); ++i) {
        EvolveValue& v = EvolveValues[i];
        const float before = i == 0 ? 0.f : EvolveValues[i - 1].ExpPoint;
        v.Level = "Lvl " + std::to_string(i + 1);
        v.DifferenceValue = v.ExpPoint - before;
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(v.DifferenceValue));
        v.Difference = text;
        // The ratio compares a step's span with the threshold before it; the first step has none
        // and uses its own. Thresholds 100, 250 and 450 give 100.00 %, 150.00 % and 80.00 %.
        const float base = i == 0 ? v.ExpPoint : before;
        std::snprintf(text, sizeof text, "%.2f %%", base != 0 ? double(v.DifferenceValue / base) * 100.0 : 0.0);
        v.Ratio = text;
    }
}

EvolveData DefaultEvolveData() {
    EvolveData data;
    // With these five steps the max state begins at 700, the fourth threshold, not at 1000.
    for (float exp : {100.f, 250.f, 450.f, 700.f, 1000.f}) data.EvolveValues.push_back({{}, exp, 0, {}, {}, {}});
    data.ObstacleDamage = 10;
    data.EvolveUpgradeButtonPerClick = 4;
    data.LoadData();
    return data;
}

// ---- EvolveManager ----------------------------------------------------------------

EvolveManager::EvolveManager(EvolveData& evolveData, SaveManager& saveManager, engine::di::SignalBus& signalBus)
    : _evolveData(&evolveData), _saveManager(&saveManager) {
    _subs.Bind(signalBus);
    // The max check reads the second-to-last step.
    if (_evolveData->EvolveValues.size() < 2) {
        engine::Log::Error("evolve data: at least two steps are needed; a second is added");
        while (_evolveData->EvolveValues.size() < 2) _evolveData->EvolveValues.push_back({});
    }
}

// The tween's callbacks capture this, so it must not outlive the manager.
EvolveManager::~EvolveManager() { _tween.Kill(); }

void EvolveManager::Initialize() {
    _subs.Add<OnObstacleHitSignal>(this, &EvolveManager::OnObstacleHit);
    _subs.Add<OnLevelCompletedSignal>(this, &EvolveManager::EvolveReset);
    _subs.Add<OnCalendarLevelCompletedSignal>(this, &EvolveManager::EvolveReset);
    _subs.Add<OnLevelFailedSignal>(this, &EvolveManager::EvolveReset);
    _evolveUpgradeButtonRate = float(std::max(1, _evolveData->EvolveUpgradeButtonPerClick));
    LoadData(true);
}

void EvolveManager::Dispose() {
    _subs.Clear();
    _tween.Kill();
}

// The start of the current step's span: 0 at index 0, and 250 at index 2 of the default steps.
float EvolveManager::PreviousThreshold() const {
    return _evolveIndex > 0 ? _evolveData->EvolveValues[size_t(_evolveIndex - 1)].ExpPoint : 0.f;
}

// Returns without loading while no bar is set, leaving the fields as they were. The isResetted
// flag only decides whether _valueDifferent is computed again.
void EvolveManager::LoadData(bool isResetted) {
    EvolveBar* bar = _evolveBar.Get();
    if (!bar) return;
    const auto& values = _evolveData->EvolveValues;
    _exp = _currentExp = std::max(0.f, _saveManager->Load<float>(EvolveKeys::Exp, 0.f));
    _evolveLevel = std::max(1, _saveManager->Load<int>(EvolveKeys::EvolveLevel, 1));
    // A damaged index would read past the list.
    _evolveIndex = std::clamp(_saveManager->Load<int>(EvolveKeys::EvolveIndex, 0), 0, int(values.size()) - 1);
    _isMax = _saveManager->Load<int>(EvolveKeys::EvolveMax, 0) == 1;
    bar->SetCurrentIcon(GetCurrentEvolveValue().Icon);
    // Neither call saves or raises an event, since this state comes from the store. EnableMax must
    // follow SetCurrentIcon, because it replaces the icon with the last step's.
    if (_isMax) EnableMax(false, false);
    else DisableMax(false);
    // This can itself complete a step: a stored total of 120 with index 0 fills the bar past the
    // threshold of 100.
    UpdateEvolve(false, false);
    if (isResetted) _valueDifferent = (GetCurrentEvolveValue().ExpPoint - _exp) / _evolveUpgradeButtonRate;
    bar->UpdateEvolveIcon(_evolveIndex, values, false);
}

void EvolveManager::EvolveReset() {
    // Killed before loading, or the tween's next update would overwrite the loaded _exp.
    _tween.Kill();
    LoadData(false);
}

// Redraws from the fields in memory, so unsaved progress is kept, unlike in LoadData.
void EvolveManager::UpdateData() {
    EvolveBar* bar = _evolveBar.Get();
    if (!bar) return;
    bar->SetCurrentIcon(GetCurrentEvolveValue().Icon);
    // One jump may cross several thresholds. With _exp at 300 and the index just moved to 1, the
    // fill is (300 - 100) / 150, clamped to 1, so EvolveComplete runs again, nested; at index 2
    // the fill is 0.25 and it stops.
    UpdateEvolve(false, false);
    if (!_isMax) bar->UpdateEvolveIcon(_evolveIndex, _evolveData->EvolveValues, false);
}

void EvolveManager::UpdateEvolve(bool isSave, bool isDowngrade) {
    // The bar comes first because CheckEvolve reads its fill to decide whether the step is
    // complete.
    if (EvolveBar* bar = _evolveBar.Get()) bar->UpdateFillAmount(PreviousThreshold(), GetCurrentEvolveValue().ExpPoint, _exp);
    CheckEvolve(isSave, isDowngrade);
}

// In the max state the bar shows full and no step completes until experience is removed.
void EvolveManager::CheckEvolve(bool isSave, bool isDowngrade) {
    EvolveBar* bar = _evolveBar.Get();
    if (isDowngrade) DowngradeComplete(isSave);
    else if (bar && !_isMax && bar->FillAmount() >= 1.f) EvolveComplete(isSave);
}

void EvolveManager::AddExpPoint(float expPoint, bool isSave) {
    if (_isMax) return;
    _currentExp += expPoint;
    // Tests the new total before the bar moves. From 690, adding 25 gives 715, which passes 700,
    // so the max state starts at once and no step completes during the animation.
    CheckMax(isSave);
    Evolve(isSave, false);
}

// One click adds an equal share of the current step's span: with 4 clicks per step, 25 in the
// first default step and 37.5 in the second.
void EvolveManager::AddUpgradeExpPoint() {
    AddExpPoint(GetCurrentEvolveValue().DifferenceValue / float(std::max(1, _evolveData->EvolveUpgradeButtonPerClick)), true);
}

void EvolveManager::RemoveExpPoint(float expPoint, bool isSave) {
    _isMaxControl = false;
    if (_isMax) DisableMax(isSave);
    _currentExp = std::max(_currentExp - expPoint, 0.f);
    // At index 1 a drop from 105 to 95 falls below 100 and downgrades, while exactly 100 does not.
    // One call goes down one step at most, however many thresholds the total passes.
    const bool downgrade = _evolveIndex > 0 && _currentExp < PreviousThreshold();
    Evolve(isSave, downgrade);
}

void EvolveManager::OnObstacleHit() {
    // The loss is not saved, so EvolveReset brings the stored total back.
    if (_evolveBar.Get()) RemoveExpPoint(_evolveData->ObstacleDamage, false);
}

void EvolveManager::CheckMax(bool isSave) {
    if (_isMaxControl) return;
    const auto& values = _evolveData->EvolveValues;
    // values.size() is unsigned, so the subtraction relies on the two steps the constructor
    // ensures. _isMaxControl keeps the max event from being raised again while the state lasts.
    if (_currentExp >= values[values.size() - 2].ExpPoint) EnableMax(isSave, true);
    else DisableMax(isSave);
}

void EvolveManager::Evolve(bool isSave, bool isDowngrade) {
    // The final total is stored, not the animated _exp, so the store is ahead of the bar until the
    // tween ends.
    if (isSave) _saveManager->Save(EvolveKeys::Exp, _currentExp);
    // A newer change replaces the running animation rather than racing it.
    _tween.Kill();
    // Updates pass false for the downgrade, and only the completion passes the real flag;
    // otherwise each frame of the animation would take off another step.
    _tween = Tweens::To([this] { return _exp; }, [this](float v) { _exp = v; }, _currentExp, kBarSeconds)
                 .SetEase(engine::Ease::Linear)
                 .OnUpdate([this, isSave] { UpdateEvolve(isSave, false); })
                 .OnComplete([this, isSave, isDowngrade] { CheckEvolve(isSave, isDowngrade); });
}

void EvolveManager::EvolveComplete(bool isSave) {
    // Raised before the index moves, so listeners receive the step just finished.
    OnEvolved.Invoke(GetCurrentEvolveValue(), isSave);
    NextEvolveValue(isSave);
    // Counted after NextEvolveValue, because a saving step reloads the stored level there and
    // would overwrite an earlier increase.
    ++_evolveLevel;
    if (isSave) _saveManager->Save(EvolveKeys::EvolveLevel, _evolveLevel);
    if (EvolveBar* bar = _evolveBar.Get())
        bar->UpdateFillAmount(PreviousThreshold(), GetCurrentEvolveValue().ExpPoint, _exp);
    // The experience still missing, split by clicks: at index 1 with 100 shown, (250 - 100) / 4 =
    // 37.5.
    _valueDifferent = (GetCurrentEvolveValue().ExpPoint - _exp) / _evolveUpgradeButtonRate;
    CheckMax(isSave);
}

void EvolveManager::NextEvolveValue(bool isSave) {
    const auto& values = _evolveData->EvolveValues;
    if (_evolveIndex >= int(values.size()) - 1) return;
    ++_evolveIndex;
    // The index must be stored before LoadData reads it back. An unsaved step uses UpdateData
    // instead, since loading would restore the old index.
    if (isSave) {
        _saveManager->Save(EvolveKeys::EvolveIndex, _evolveIndex);
        LoadData(true);
    } else {
        UpdateData();
    }
    if (EvolveBar* bar = _evolveBar.Get()) {
        bar->NextEvolve();
        if (!_isMax) bar->UpdateEvolveIcon(_evolveIndex, values, false);
    }
}

void EvolveManager::DowngradeComplete(bool isSave) {
    if (_evolveIndex == 0) return;
    --_evolveIndex;
    if (isSave) _saveManager->Save(EvolveKeys::EvolveIndex, _evolveIndex);
    // Raised after the index moves, so listeners receive the step fallen back to, the reverse of
    // EvolveComplete.
    OnEvolvedDowngrade.Invoke(GetCurrentEvolveValue(), isSave);
    UpdateData();
}

void EvolveManager::EnableMax(bool isSave, bool isInvoke) {
    _isMax = true;
    if (EvolveBar* bar = _evolveBar.Get()) bar->EnableMax();
    _isMaxControl = true;
    if (isSave) _saveManager->Save(EvolveKeys::EvolveMax, 1);
    // Raised last, so a listener already finds IsMax() true and the flag stored.
    if (isInvoke) OnEvolvedMax.Invoke(GetCurrentEvolveValue(), isSave);
}

void EvolveManager::DisableMax(bool isSave) {
    _isMax = false;
    _isMaxControl = false;
    if (EvolveBar* bar = _evolveBar.Get()) {
        bar->DisableMax();
        bar->UpdateEvolveIcon(_evolveIndex, _evolveData->EvolveValues, false);
    }
    if (isSave) _saveManager->Save(EvolveKeys::EvolveMax, 0);
}

// ---- EvolveBar --------------------------------------------------------------------

void EvolveBar::Construct(EvolveManager& evolveManager) {
    _evolveManager = &evolveManager;
    evolveManager.SetEvolveBar(this);
}

void EvolveBar::SetFill(float fill) {
    // The clamp bounds FillAmount() at 1, the value CheckEvolve tests for.
    _fill = std::clamp(fill, 0.f, 1.f);
    if (_fillImage) _fillImage->SetFillAmount(_fill);
}

void EvolveBar::SetCurrentIcon(engine::SpriteHandle icon) {
    _currentIcon = icon;
    if (_currentIconImage) _currentIconImage->sprite = icon;
}

void EvolveBar::InitEvolveBar() {
    if (_evolveManager) SetCurrentIcon(_evolveManager->GetCurrentEvolveValue().Icon);
}

void EvolveBar::UpdateFillAmount(float startValue, float targetValue, float currentValue) {
    if (_max) return;
    // A total of 175 between 100 and 250 gives 0.5. Equal thresholds give 0 instead of a division
    // by zero.
    SetFill(startValue == targetValue ? 0.f : (currentValue - startValue) / (targetValue - startValue));
}

void EvolveBar::UpdateEvolveIcon(int evolveIndex, const std::vector<EvolveValue>& evolveValues, bool isDowngrade) {
    if (evolveValues.empty()) return;
    const int last = int(evolveValues.size()) - 1;
    const int i = std::clamp(evolveIndex, 0, last);
    // Normally the icon of the step after the given one; at the last step, that step's own.
    _nextIcon = isDowngrade ? evolveValues[size_t(i)].Icon : evolveValues[size_t(std::min(i + 1, last))].Icon;
    if (_evolveIconImage) _evolveIconImage->sprite = _nextIcon;
}

void EvolveBar::EnableMax() {
    _max = true;
    if (_evolveIconImage) _evolveIconImage->gameObject().SetActive(false);
    if (_evolveManager) SetCurrentIcon(_evolveManager->evolveData().EvolveValues.back().Icon);
    _maxText = "MAX";
    if (_maxTMPText) _maxTMPText->SetText(_maxText);
    Tweens::Kill(this);
    // Animated through SetFill, because UpdateFillAmount ignores calls while _max is set.
    Tweens::To([this] { return _fill; }, [this](float v) { SetFill(v); }, 1.f, 0.2f)
        .SetEase(engine::Ease::Linear)
        .SetTarget(this)
        .SetLink(&gameObject());
    if (_maxTMPText) AddScaleEffect(&_maxTMPText->transform());
}

void EvolveBar::DisableMax() {
    _max = false;
    // Stops the fill animation that EnableMax started, which would otherwise keep pushing the bar
    // to full.
    Tweens::Kill(this);
    if (_evolveIconImage) _evolveIconImage->gameObject().SetActive(true);
    _maxText.clear();
    if (_maxTMPText) _maxTMPText->SetText(_maxText);
}

void EvolveBar::NextEvolve() {
    if (_evolveIconImage) AddScaleEffect(&_evolveIconImage->transform());
}

void EvolveBar::AddScaleEffect(engine::Transform* scaleTransform) {
    if (!scaleTransform) return;
    engine::Sequence s = Tweens::NewSequence();
    // Ends at scale 1, whatever scale the transform had before.
    s.Append(Tweens::Scale(*scaleTransform, 1.2f, 0.1f).SetEase(engine::Ease::Linear))
        .Append(Tweens::Scale(*scaleTransform, 1.f, 0.1f).SetEase(engine::Ease::Linear));
}

// ---- Evolver ----------------------------------------------------------------------

void Evolver::Construct(EvolveManager& evolveManager, SaveManager& saveManager, engine::di::SignalBus& signalBus) {
    _evolveManager = &evolveManager;
    _saveManager = &saveManager;
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
}

void Evolver::OnEnable() {
    // Without a prior Construct nothing is subscribed.
    if (!_evolveManager) return;
    // StepUp comes before Grant, which pays out the item active at that moment.
    auto up = [this](const EvolveValue&, bool isSave) {
        StepUp(isSave);
        Grant();
        PlayLabel();
    };
    // The manager is a service: it outlives the scene's objects.
    _eventLinks.Add(nullptr, _evolveManager->OnEvolved, up);
    // Reaching max does not move the manager's index but still counts as a step up here. Passing
    // the default thresholds in turn gives three completions and one max event, taking the items
    // from index 0 to 4.
    _eventLinks.Add(nullptr, _evolveManager->OnEvolvedMax, up);
    _eventLinks.Add(nullptr, _evolveManager->OnEvolvedDowngrade, [this](const EvolveValue&, bool isSave) {
        if (_evolveManager->CurrentExp() > 0) StepDown(isSave);
    });
    _subs.Add<OnLevelCreatedSignal>([this] { SetEvolve(); });
    _subs.Add<OnMiniGameStateTypeStaticSignal>([this] {
        for (EvolveItem* item : _evolveItems) item->gameObject().SetActive(false);
    });
    _subs.Add<OnMiniGameExitSignal>([this] {
        if (!_evolveItems.empty()) _evolveItems[size_t(_activeEvolveItemIndex)]->gameObject().SetActive(true);
    });
}

void Evolver::OnDisable() {
    _subs.Clear();
    _eventLinks.Clear();
}

void Evolver::Start() {
    const int saved = _saveManager ? _saveManager->Load<int>(EvolveKeys::ActiveEvolveItemIndex, 0) : 0;
    // A stored index beyond the list is pulled back to the last item, because SetEvolve and Grant
    // index without checking.
    _activeEvolveItemIndex = _evolveItems.empty() ? 0 : std::clamp(saved, 0, int(_evolveItems.size()) - 1);
    if (_evolveTMPText) {
        // The resting pose is kept because PlayLabel moves and shrinks the label, then restores it
        // from here.
        _evolveTMPTextStartPosition = _evolveTMPText->transform().position();
        _evolveTMPTextStartScale = _evolveTMPText->transform().localScale();
    }
    SetEvolve();
    engine::Async::Delay(this, kGrantDelay, [this] { Grant(); });
}

void Evolver::SetEvolve() {
    if (_evolveItems.empty()) return;
    for (EvolveItem* item : _evolveItems) item->gameObject().SetActive(false);
    _evolveItems[size_t(_activeEvolveItemIndex)]->gameObject().SetActive(true);
}

void Evolver::Grant() {
    if (_evolveItems.empty() || !_signalBus) return;
    EvolveItemValue& v = _evolveItems[size_t(_activeEvolveItemIndex)]->_evolveItemValue;
    // Both the delayed call from Start and each step up lead here, and this flag limits an item to
    // one payout. StepDown does not clear it, so climbing back to the item grants nothing more.
    if (v.IsAdded) return;
    if (v.Speed > 0) _signalBus->Fire(OnShooterSpeedAddedSignal{v.Speed});
    if (v.Power > 0) _signalBus->Fire(OnShooterPowerAddedSignal{v.Power});
    if (v.Range > 0) _signalBus->Fire(OnShooterRangeAddedSignal{v.Range});
    v.IsAdded = true;
}

void Evolver::StepUp(bool isSave) {
    // Stays on the last item when there is no further one.
    if (_evolveItems.empty() || _activeEvolveItemIndex >= int(_evolveItems.size()) - 1) return;
    ++_activeEvolveItemIndex;
    if (isSave && _saveManager) _saveManager->Save(EvolveKeys::ActiveEvolveItemIndex, _activeEvolveItemIndex);
    SetEvolve();
}

void Evolver::StepDown(bool isSave) {
    if (_evolveItems.empty() || _activeEvolveItemIndex == 0) return;
    --_activeEvolveItemIndex;
    if (isSave && _saveManager) _saveManager->Save(EvolveKeys::ActiveEvolveItemIndex, _activeEvolveItemIndex);
    SetEvolve();
}

void Evolver::PlayLabel() {
    if (!_evolveTMPText) return;
    // Stops an earlier run, so two sequences never drive the same label.
    _evolveTMPTween.Kill();
    engine::Transform& t = _evolveTMPText->transform();
    _evolveTMPText->gameObject().SetActive(true);
    const engine::Vector3 start = _evolveTMPTextStartPosition, scale = _evolveTMPTextStartScale;
    _evolveTMPTween = Tweens::NewSequence();
    // The target is measured from the stored position, not the current one, so a restarted label
    // does not climb higher each time.
    _evolveTMPTween.Append(Tweens::MoveY(t, start.y + 0.25f, 0.5f).SetEase(engine::Ease::Linear))
        .Append(Tweens::Scale(t, 0.f, 0.25f).SetEase(engine::Ease::Linear))
        .AppendCallback([this, start, scale] {
            engine::Transform& tr = _evolveTMPText->transform();
            tr.SetPosition(start);
            tr.SetLocalScale(scale);
            _evolveTMPText->gameObject().SetActive(false);
        })
        .SetLink(&gameObject());
}

} // namespace Trellan
