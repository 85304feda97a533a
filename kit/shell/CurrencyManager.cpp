/*
 * Keeps currency totals in the save store and a separate tally of what the current level earned.
 * Add and Remove compute a floored total and pass it to Apply, which saves it and then fires the
 * change signal. Once Initialize has subscribed, a created level clears the tally and a completed
 * one turns the money tally into _rewardMoney. That reward reaches the wallet only through
 * AddRewardMoney.
 */
#include "kit/shell/CurrencyManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "kit/shell/SaveManager.h"

namespace Trellan {

using engine::di::SignalBus;

CurrencyManager::CurrencyManager(engine::Runtime& runtime, SignalBus& signalBus, SaveManager& saveManager)
    : _signalBus(&signalBus), _subs(signalBus), _saveManager(&saveManager), _runtime(&runtime) {}

void CurrencyManager::Initialize() {
    _subs.Add<OnLevelCreatedSignal>(this, &CurrencyManager::OnLevelCreate);
    _subs.Add<OnLevelCompletedSignal>(this, &CurrencyManager::SetLevelCompleteRewardMoney);
}

void CurrencyManager::Dispose() { _subs.Clear(); }

float CurrencyManager::Get(CurrencyType type) { return _saveManager->Load<float>(SaveKeys::Currency(type), 0.f); }

void CurrencyManager::Apply(CurrencyType type, float before, float total) {
    // A failed write leaves the stored total as it was: nothing changed, nothing to announce.
    if (!_saveManager->Save(SaveKeys::Currency(type), total)) return;
    // Reports the change after flooring: removing 50 from a total of 30 announces -30 and a total
    // of 0.
    _signalBus->Fire(OnCurrencyChangedSignal{type, total - before, total});
}

void CurrencyManager::Add(CurrencyType type, float value) {
    if (!std::isfinite(value)) {
        engine::Log::Error("CurrencyManager: refused to add ", value, " to ", SaveKeys::Currency(type));
        return;
    }
    const float before = Get(type);
    const float total = std::max(0.f, before + value);
    // Two finite values can still overflow to infinity; the old total is then saved again and a
    // change of 0 is announced.
    Apply(type, before, std::isfinite(total) ? total : before);
}

void CurrencyManager::Remove(CurrencyType type, float value) {
    if (!std::isfinite(value)) {
        engine::Log::Error("CurrencyManager: refused to remove ", value, " from ", SaveKeys::Currency(type));
        return;
    }
    const float before = Get(type);
    const float total = std::max(0.f, before - value);
    Apply(type, before, std::isfinite(total) ? total : before);
}

void CurrencyManager::AddForLevel(CurrencyType type, float value) {
    // An untracked kind skips the tally, whose arrays it would overrun, but still reaches the
    // wallet. A non-finite value is kept out here and refused by Add.
    if (Tracked(type) && std::isfinite(value)) {
        _levelEarns[size_t(type)] += value;
        _hasLevelEarn[size_t(type)] = true;
    }
    Add(type, value);
}

void CurrencyManager::RemoveForLevel(CurrencyType type, float value) {
    // Does nothing until AddForLevel has recorded this kind in the current level, so the wallet is
    // untouched as well.
    if (!Tracked(type) || !_hasLevelEarn[size_t(type)] || !std::isfinite(value)) return;
    float& earn = _levelEarns[size_t(type)];
    earn = std::max(0.f, earn - value);
    Remove(type, value);
}

float CurrencyManager::GetLevelEarn(CurrencyType type) const {
    return Tracked(type) ? _levelEarns[size_t(type)] : 0.f;
}

bool CurrencyManager::Has(CurrencyType type, float amount) { return amount <= Get(type); }

void CurrencyManager::OnLevelCreate(const OnLevelCreatedSignal&) {
    _levelEarns.fill(0.f);
    _hasLevelEarn.fill(false);
}

void CurrencyManager::SetLevelCompleteRewardMoney() {
    const float earn = GetLevelEarn(CurrencyType::Money) / 5.f;
    // Both bounds are drawn on every completion, low first.
    engine::Random& random = _runtime->Service<engine::Random>();
    // Range leaves out its upper end for whole numbers, hence the + 1 that lets 7 and 63 be drawn.
    const int low = random.Range(RewardLowMin, RewardLowMax + 1);
    const int high = random.Range(RewardHighMin, RewardHighMax + 1);
    // With bounds drawn as 5 and 40, level earnings of 10 give 2 and are raised to 5, 100 give 20
    // and stay, and 400 give 80 and are cut to 40.
    if (earn < float(low)) _rewardMoney = float(low);
    else if (earn > float(high)) _rewardMoney = float(high);
    else _rewardMoney = earn;
}

} // namespace Trellan
