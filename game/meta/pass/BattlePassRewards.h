#pragma once
// Timed boosts: pass rewards that last some minutes of device-clock time. The
// processor keeps the running boosts (saved whole), fires each one's signal at its
// claim and again at every level creation while it lasts, and drops the ended ones.
// The badge row shows the running boosts, two at a time, each counting down to its
// own end.
//
// The clock is trusted only forwards: when it reads earlier than it did, every
// running boost is moved back by the difference, so setting the clock back never
// lengthens a boost.
#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/RenderTypes.h"
#include "engine/storage/SaveFile.h"
#include "game/meta/pass/BattlePassData.h"
#include "kit/shell/Signals.h"

namespace Trellan {
class SaveManager;
}
namespace engine::ui {
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace Game {

class BattlePassManager;
class IDeviceClock;

namespace PassSaveKeys {
inline constexpr std::string_view RewardTimeList = "RewardTimeList";
// The latest clock reading the boosts were measured against.
inline constexpr std::string_view RewardTimeClock = "RewardTimeClock";
} // namespace PassSaveKeys

struct BattlePassRewardTime {
    engine::SaveTime StartTime{};
    engine::SaveTime EndTime{};
    BattlePassItem Item;
};
void to_json(nlohmann::json& j, const BattlePassRewardTime& r);
void from_json(const nlohmann::json& j, BattlePassRewardTime& r);

class BattlePassRewardProcessor : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<BattlePassManager, Trellan::SaveManager, engine::di::SignalBus, IDeviceClock>;
    using ItemCallback = std::function<void(BattlePassItemType)>;

    BattlePassRewardProcessor(BattlePassManager& manager, Trellan::SaveManager& saveManager,
                              engine::di::SignalBus& signalBus, IDeviceClock& clock);
    void Initialize() override;
    void Dispose() override;

    void LoadData();
    bool ContainsItemType(BattlePassItemType type) const;
    // The first boost of the kind, or null.
    const BattlePassRewardTime* GetRewardTime(BattlePassItemType type) const;
    // Seconds from now to the first boost of the kind's end (negative when past; 0
    // when there is none).
    double GetOfferDuration(BattlePassItemType type);
    double GetOfferDuration(const BattlePassRewardTime& boost);
    const std::vector<BattlePassRewardTime>& GetRewardTimeList() const { return _rewardTimes; }

    void SetOnNewItemAdded(ItemCallback callback) { _onNewItemAdded = std::move(callback); }
    void SetOnItemIncreased(ItemCallback callback) { _onItemIncreased = std::move(callback); }

    void ActivateRewards();
    void OnRewardClaimed(const Trellan::BattlePassRewardClaimedSignal& s);
    void AddClaimedReward(const BattlePassItem& item);

private:
    engine::SaveTime Now();
    void CheckRewardTimes();
    void CheckRewardSignals();
    void FireSignal(BattlePassItemType type);
    void Save();

    BattlePassManager* _manager;
    Trellan::SaveManager* _saveManager;
    engine::di::SignalBus* _signalBus;
    IDeviceClock* _clock;
    engine::di::Subscriptions _subs;
    std::vector<BattlePassRewardTime> _rewardTimes;
    engine::SaveTime _lastSeen{};
    ItemCallback _onNewItemAdded;
    ItemCallback _onItemIncreased;
};

// One badge: icon, title and a countdown of whole seconds of game time.
class BattlePassRewardCooldownView : public engine::Component {
public:
    engine::ui::Image* _icon = nullptr;
    engine::ui::Text* _countdownText = nullptr;
    engine::ui::Text* _titleText = nullptr;
    BattlePassItemType Type = BattlePassItemType::None;

    BattlePassRewardCooldownView& SetDuration(double seconds) { _duration = seconds; return *this; }
    BattlePassRewardCooldownView& SetRewardTMP(const std::string& title);
    BattlePassRewardCooldownView& SetIcon(engine::SpriteHandle icon);
    BattlePassRewardCooldownView& SetType(BattlePassItemType type) { Type = type; return *this; }

    // Restarts from the duration; a negative one times out at the next tick.
    void StartCountdown();
    // Counts game time; true once it has timed out.
    bool Tick(float dt);
    bool TimedOut() const { return _timedOut; }
    double Remaining() const { return _remaining; }
    const std::string& Label() const { return _label; }

private:
    void ShowRemaining();
    double _duration = 0;
    double _remaining = 0;
    float _tick = 0;
    bool _counting = false;
    bool _timedOut = false;
    std::string _label;
};

class BattlePassRewardCooldownController : public engine::Component {
public:
    static constexpr size_t MaxVisible = 2;

    // Set on the object.
    std::function<BattlePassRewardCooldownView*(engine::ui::RectTransform& parent)> _itemTemplate;
    engine::ui::RectTransform* _itemParent = nullptr;
    std::function<engine::SpriteHandle(const std::string& icon)> _icon;

    void Construct(BattlePassManager& manager, BattlePassRewardProcessor& processor, engine::di::SignalBus& signalBus);
    void Start() override;
    // Every badge counts down here, hidden ones too.
    void Update() override;
    void OnDestroy() override;

    const std::vector<BattlePassRewardCooldownView*>& Visible() const { return _rewardTimes; }
    const std::vector<BattlePassRewardCooldownView*>& Hidden() const { return _hiddenRewards; }

private:
    void CreateItem(BattlePassItemType type, double duration);
    void OnItemIncreased(BattlePassItemType type);
    void OnTimeOut(BattlePassRewardCooldownView& view);
    void OnLevelCompleted();
    void OnLevelCreated();
    void OnTripleGun();

    BattlePassManager* _manager = nullptr;
    BattlePassRewardProcessor* _processor = nullptr;
    engine::di::Subscriptions _subs;
    std::vector<BattlePassRewardCooldownView*> _rewardTimes;
    std::vector<BattlePassRewardCooldownView*> _hiddenRewards;
};

} // namespace Game
