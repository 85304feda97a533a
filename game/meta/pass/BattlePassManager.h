#pragma once
// The pass: a ladder of steps priced in keys, each granting a Free and a Paid
// reward. Keys are the wallet's BattlePassKey total. A step is paid once: the first
// claim of a step checks and takes its keys before anything is granted and leaves a
// ticket for the step's other reward; without the keys nothing is granted.
//
// The step reached is saved; so is whether the last step has been claimed, so a
// restart on the last, unclaimed step can still claim it. A season rollover makes
// the claimed last step claimable once more.
//
// The manager is made at start-up, but the ladder (a settings file) and the saved
// step are read on its first use: the loading screen's first frames need neither.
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
    using Inject = engine::di::Deps<engine::di::SignalBus, engine::di::Lazy<BattlePassItemData>, Trellan::SaveManager,
                                    Trellan::CurrencyManager, SkipItsManager, Trellan::IAnalytics>;

    BattlePassManager(engine::di::SignalBus& signalBus, engine::di::Lazy<BattlePassItemData> data,
                      Trellan::SaveManager& saveManager,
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
    const BattlePassStep& GetCurrentStep() const { return Ladder().Steps[size_t(StepIndex())]; }
    int GetStepLevelIndex() const { return StepIndex(); }
    int GetStepLevel() const { return StepIndex() + 1; }
    bool IsStepEnded() const {
        EnsureLoaded();
        return _isStepEnded;
    }
    int StepCount() const { return int(Ladder().Steps.size()); }
    const BattlePassItemData& Data() const { return Ladder(); }

    bool IsUnlocked() const { return false; }
    bool IsClaimed() const { return false; }
    void ResetAll() {
        EnsureLoaded();
        _isStepEnded = false;
    }
    // A new season: a claimed last step may be claimed once more.
    void OnSeasonRolledOver();

    static const std::vector<BattlePassItemAction>& GetItemActions();

private:
    // Reads the ladder and the saved step once, before anything reads or writes them.
    void EnsureLoaded() const {
        if (!_loaded) const_cast<BattlePassManager*>(this)->Load();
    }
    BattlePassItemData& Ladder() const {
        EnsureLoaded();
        return *_data;
    }
    int StepIndex() const {
        EnsureLoaded();
        return _currentProgressStepIndex;
    }
    void Load();
    void SetStepEnded(bool ended);

    engine::di::SignalBus* _signalBus;
    engine::di::Lazy<BattlePassItemData> _data;
    Trellan::SaveManager* _saveManager;
    Trellan::CurrencyManager* _currency;
    SkipItsManager* _skipIts;
    Trellan::IAnalytics* _analytics;
    int _currentProgressStepIndex = 0;
    bool _isStepEnded = false;
    // The step whose keys were taken and whose other reward is still owed.
    int _paidStepIndex = -1;
    bool _loaded = false;
};

} // namespace Game
