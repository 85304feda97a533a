#pragma once
// The pass: a ladder of steps priced in keys, each granting a Free and a Paid
// reward. Keys are the wallet's BattlePassKey total. A step is paid once: the first
// claim of a step checks and takes its keys before anything is granted and leaves a
// ticket for the step's other reward; without the keys nothing is granted.
//
// The step reached is saved; so is whether the last step has been claimed, so a
// restart on the last, unclaimed step can still claim it. A season rollover makes
// the claimed last step claimable once more.
#include <string>
#include <string_view>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "game/meta/pass/BattlePassData.h"

namespace Trellan {
class CurrencyManager;
class IAnalytics;
class SaveManager;
} // namespace Trellan

namespace Game {

class BattlePassButton;
class SkipItsManager;

namespace PassSaveKeys {
inline constexpr std::string_view StepIndex = "BattlePassProgressStepIndex";
inline constexpr std::string_view StepEnded = "BattlePassStepEnded";
inline constexpr std::string_view StartDate = "StartDateKey";
} // namespace PassSaveKeys

class BattlePassManager {
public:
    using Inject = engine::di::Deps<engine::di::SignalBus, BattlePassItemData, Trellan::SaveManager,
                                    Trellan::CurrencyManager, SkipItsManager, Trellan::IAnalytics>;

    BattlePassManager(engine::di::SignalBus& signalBus, BattlePassItemData& data, Trellan::SaveManager& saveManager,
                      Trellan::CurrencyManager& currency, SkipItsManager& skipIts, Trellan::IAnalytics& analytics);

    void AddKey(int value, bool animate);
    void RemoveKey(int value);

    // Claims one reward of a step; true when it was granted. With isCheckNextStep the
    // button must be on the current step and the keys must cover its price: the keys
    // are taken and the ladder advances. Without it, only the other reward of the step
    // just paid is granted.
    bool Claim(BattlePassButton& button, bool isCheckNextStep);
    void SetItemType(const BattlePassItem& item);
    bool CheckNextStep();
    void NextStep();

    // Null for a kind without display data.
    const BattlePassItemResource* GetItemResource(BattlePassItemType type) const;
    int GetBattlePassKeyCount();
    bool HasEnoughKeyForCurrentStep();
    const BattlePassStep& GetCurrentStep() const { return _data->Steps[size_t(_currentProgressStepIndex)]; }
    int GetStepLevelIndex() const { return _currentProgressStepIndex; }
    int GetStepLevel() const { return _currentProgressStepIndex + 1; }
    bool IsStepEnded() const { return _isStepEnded; }
    int StepCount() const { return int(_data->Steps.size()); }
    const BattlePassItemData& Data() const { return *_data; }

    bool IsUnlocked() const { return false; }
    bool IsClaimed() const { return false; }
    void ResetAll() { _isStepEnded = false; }
    // A new season: a claimed last step may be claimed once more.
    void OnSeasonRolledOver();

    static const std::vector<BattlePassItemAction>& GetItemActions();

private:
    void Load();
    void SetStepEnded(bool ended);

    engine::di::SignalBus* _signalBus;
    BattlePassItemData* _data;
    Trellan::SaveManager* _saveManager;
    Trellan::CurrencyManager* _currency;
    SkipItsManager* _skipIts;
    Trellan::IAnalytics* _analytics;
    int _currentProgressStepIndex = 0;
    bool _isStepEnded = false;
    // The step whose keys were taken and whose other reward is still owed.
    int _paidStepIndex = -1;
};

} // namespace Game
