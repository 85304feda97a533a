#pragma once
// The wallet: one saved total per currency kind, read from the save store on every
// access (nothing cached, so the store is the single truth). Every change request
// announces OnCurrencyChangedSignal with the change actually applied and the new
// total. Totals never go below 0: a removal or a negative addition larger than the
// total stops at 0 and reports only what was taken.
//
// It also works out the money reward of a completed level (a random whole number
// between a low and a high bound, or the level's own earnings / 5 in between).
#include <array>
#include <string_view>

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/Signals.h"
#include "kit/shell/Types.h"

namespace engine {
class Runtime;
}

namespace Trellan {

class SaveManager;

class CurrencyManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::Runtime, engine::di::SignalBus, SaveManager>;
    static constexpr std::string_view CURRENCY_KEY = "Currency";

    CurrencyManager(engine::Runtime& runtime, engine::di::SignalBus& signalBus, SaveManager& saveManager);

    void Initialize() override;
    void Dispose() override;

    // The saved total of the kind, 0 when never saved.
    float Get(CurrencyType type);
    // Raises (or, for a negative value, lowers) the total, floored at 0.
    void Add(CurrencyType type, float value);
    // Lowers the total by `value`, floored at 0.
    void Remove(CurrencyType type, float value);

    void AddForLevel(CurrencyType type, float value);
    void RemoveForLevel(CurrencyType type, float value);
    float GetLevelEarn(CurrencyType type) const;
    bool Has(CurrencyType type, float amount);

    void OnLevelCreate(const OnLevelCreatedSignal&);
    void SetLevelCompleteRewardMoney();
    float RewardMoney() const { return _rewardMoney; }
    float GetLevelCompleteRewardMoney() const { return _rewardMoney; }
    void AddRewardMoney() { Add(CurrencyType::Money, _rewardMoney); }

    // Bounds of the level reward draw (inclusive).
    static constexpr int RewardLowMin = 3, RewardLowMax = 7;
    static constexpr int RewardHighMin = 38, RewardHighMax = 63;

private:
    // Writes `total` (already floored) and announces the change from `before`.
    void Apply(CurrencyType type, float before, float total);
    static bool Tracked(CurrencyType type) { return int(type) >= 0 && int(type) < KindCount; }

    static constexpr int KindCount = 5;
    float _rewardMoney = 0;
    engine::di::SignalBus* _signalBus;
    engine::di::Subscriptions _subs;
    SaveManager* _saveManager;
    engine::Runtime* _runtime;
    // Earnings through AddForLevel since the level was created; a kind outside the
    // enumeration is not tracked.
    std::array<float, KindCount> _levelEarns{};
    std::array<bool, KindCount> _hasLevelEarn{};
};

} // namespace Trellan
