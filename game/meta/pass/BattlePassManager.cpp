/*
 * Keeps the player's place on the reward ladder and turns wallet keys into rewards. A paying claim
 * checks step and keys, grants its reward, announces it, then takes the keys and advances; a
 * second call grants the step's other reward. Views are not called directly: they follow the
 * signals fired here and read the state back through the accessors. Methods that touch the ladder
 * or the step go through EnsureLoaded first.
 */
#include "game/meta/pass/BattlePassManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/meta/SkipIts.h"
#include "game/meta/pass/BattlePassButton.h"
#include "kit/services/IAnalytics.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"

namespace Game {

using Trellan::CurrencyType;

BattlePassManager::BattlePassManager(engine::di::SignalBus& signalBus, engine::di::Lazy<BattlePassItemData> data,
                                     Trellan::SaveManager& saveManager, Trellan::CurrencyManager& currency,
                                     SkipItsManager& skipIts, Trellan::IAnalytics& analytics)
    : _signalBus(&signalBus), _data(data), _saveManager(&saveManager), _currency(&currency), _skipIts(&skipIts),
      _analytics(&analytics) {}

void BattlePassManager::Load() {
    // Set before anything else, because StepCount below goes through EnsureLoaded and would
    // otherwise call Load again without end.
    _loaded = true;
    // Everything below indexes the ladder: it is never empty.
    if (_data->Steps.empty()) {
        engine::Log::Warning("BattlePassManager: the pass has no steps; using the built-in ladder");
        _data->Steps = BattlePassItemData::BuiltIn().Steps;
    }
    const int last = StepCount() - 1;
    const int saved = _saveManager->Load<int>(PassSaveKeys::StepIndex, 0);
    // On a ladder of 10 steps a saved 12 becomes 9 and a saved -1 becomes 0. The corrected value
    // is written back, so the warning does not return at the next start.
    _currentProgressStepIndex = std::clamp(saved, 0, last);
    if (saved != _currentProgressStepIndex) {
        engine::Log::Warning("BattlePassManager: saved step ", saved, " is outside the ladder of ", StepCount(),
                             " steps; using step ", _currentProgressStepIndex);
        _saveManager->Save(PassSaveKeys::StepIndex, _currentProgressStepIndex);
    }
    // Only a claimed last step counts as ended; standing on it unclaimed does not.
    _isStepEnded = _currentProgressStepIndex == last && _saveManager->Load<bool>(PassSaveKeys::StepEnded, false);
}

void BattlePassManager::SetStepEnded(bool ended) {
    // Loaded first, or a later Load would overwrite the flag set here.
    EnsureLoaded();
    _isStepEnded = ended;
    _saveManager->Save(PassSaveKeys::StepEnded, ended);
}

void BattlePassManager::OnSeasonRolledOver() { SetStepEnded(false); }

void BattlePassManager::AddKey(int value, bool animate) {
    // The wallet changes before the signal, so listeners read the new total. With animate set, the
    // pass button leaves its label alone until OnKeysArrived.
    _currency->Add(CurrencyType::BattlePassKey, float(value));
    _signalBus->Fire(Trellan::BattlePassKeyAddedSignal{animate});
}

void BattlePassManager::RemoveKey(int value) {
    _currency->Remove(CurrencyType::BattlePassKey, float(value));
    _signalBus->Fire<Trellan::BattlePassSetUpdateSignal>();
}

int BattlePassManager::GetBattlePassKeyCount() { return int(_currency->Get(CurrencyType::BattlePassKey)); }

bool BattlePassManager::HasEnoughKeyForCurrentStep() {
    return GetBattlePassKeyCount() >= GetCurrentStep().RequiredKey;
}

bool BattlePassManager::Claim(BattlePassButton& button, bool isCheckNextStep) {
    EnsureLoaded();
    const int stepIndex = button.StepIndex();
    if (isCheckNextStep) {
        // The step is paid before either of its rewards is granted.
        if (stepIndex != _currentProgressStepIndex || _isStepEnded || !HasEnoughKeyForCurrentStep()) return false;
        // Remembers the step before CheckNextStep moves the index. Claiming step 3 sets this to 3
        // and advances to 4; the follow-up call for step 3 still matches, is granted, and resets
        // it to -1, which no row index equals.
        _paidStepIndex = stepIndex;
    } else {
        // The other reward of the step just paid, once.
        if (stepIndex != _paidStepIndex) return false;
        _paidStepIndex = -1;
    }
    SetItemType(button.Item());
    _signalBus->Fire(Trellan::BattlePassRewardClaimedSignal{&button});
    // The keys leave the wallet here, after this button's reward and signal and before the
    // follow-up call for the other reward.
    if (isCheckNextStep) CheckNextStep();
    return true;
}

void BattlePassManager::SetItemType(const BattlePassItem& item) {
    switch (item.Type) {
    case BattlePassItemType::Money: _currency->Add(CurrencyType::Money, item.Value); break;
    case BattlePassItemType::SkipIts: _skipIts->Add(int(std::trunc(item.Value))); break;
    default:
        // Timed boosts are started by the reward processor on the claim signal; the
        // last claimed item of each kind is kept under the kind's key.
        for (const BattlePassItemAction& a : GetItemActions())
            if (a.Type == item.Type && !a.Id.empty()) _saveManager->Save(a.Id, item);
        break;
    }
}

bool BattlePassManager::CheckNextStep() {
    const BattlePassStep& step = GetCurrentStep();
    if (float(_currency->Get(CurrencyType::BattlePassKey)) < float(step.RequiredKey)) return false;
    // On the last step NextStep changes nothing, so this flag is what stops a second claim. It is
    // set before RemoveKey, whose signal makes the views read it.
    if (_currentProgressStepIndex == StepCount() - 1) SetStepEnded(true);
    RemoveKey(step.RequiredKey);
    NextStep();
    // RemoveKey has already fired this signal, but with the old step index; views need it again
    // now that the index has moved. Keys above the price carry over: 25 held at a price of 20
    // leaves 5.
    _signalBus->Fire<Trellan::BattlePassSetUpdateSignal>();
    return true;
}

// Checks no price and takes no keys; CheckNextStep does both before calling it. The logged step is
// the new zero-based index, one less than GetStepLevel.
void BattlePassManager::NextStep() {
    EnsureLoaded();
    if (_currentProgressStepIndex >= StepCount() - 1) return;
    ++_currentProgressStepIndex;
    _saveManager->Save(PassSaveKeys::StepIndex, _currentProgressStepIndex);
    _analytics->LogEvent("battle_pass_progress", {{"step", _currentProgressStepIndex}});
}

const BattlePassItemResource* BattlePassManager::GetItemResource(BattlePassItemType type) const {
    for (const BattlePassItemResource& r : Ladder().ItemResources)
        if (r.Type == type) return &r;
    return nullptr;
}

const std::vector<BattlePassItemAction>& BattlePassManager::GetItemActions() {
    using T = BattlePassItemType;
    // The ids double as save keys in SetItemType, so changing one cuts the link to items already
    // saved. Kinds with an empty id are not saved.
    static const std::vector<BattlePassItemAction> actions = {
        {"", T::Money},
        {"", T(2)},
        {"", T::SkipIts},
        {"BattlePassDoublePower", T::x2Power},
        {"BattlePassDoubleIncome", T::x2Income},
        {"BattlePassDoubleGun", T::DoubleGun},
        {"BattlePassDoubleShoot", T::DoubleShoot},
        {"BattlePassTripleShoot", T::TripleShoot},
        {"BattlePassGoldGun", T::GoldGun},
    };
    return actions;
}

} // namespace Game
