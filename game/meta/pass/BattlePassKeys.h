#pragma once
// Keys earned in play: held back while the level runs and credited between levels
// by a fly-in of key icons towards the pass button. Also the season label, and the
// short chain that ends in the fly-in when a regular level is created.
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Container.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/Signals.h"

namespace Trellan {
class LevelManager;
class SaveManager;
} // namespace Trellan
namespace engine::ui {
class RectTransform;
class Text;
} // namespace engine::ui

namespace Game {

class BattlePassManager;
class BattlePassShopButton;
class IDeviceClock;

class BattlePassKeyListener : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::di::SignalBus, BattlePassManager, Trellan::LevelManager>;
    static constexpr int DefaultAddKey = 10;

    BattlePassKeyListener(engine::di::SignalBus& signalBus, BattlePassManager& manager,
                          Trellan::LevelManager& levelManager);
    void Initialize() override;
    void Dispose() override;

    // Credits the pending keys once the player is past the first level.
    void ReceiveKeys();
    int InThisLevelKey() const { return _inThisLevelKey; }

private:
    void OnCapacityChanged(const Trellan::OnCapacityChangedSignal& s);
    void OnLevelCompleted();

    engine::di::Subscriptions _subs;
    BattlePassManager* _manager;
    Trellan::LevelManager* _levelManager;
    int _inThisLevelKey = 0;
    int _defaultAddKey = DefaultAddKey;
};

// The fly-in: icons burst out from this object, drift, then fly to the target and
// shrink away. The keys are credited when the last icon has finished spreading.
class KeyCollectAnimation : public engine::Component {
public:
    static constexpr int IconCount = 5;
    static constexpr float FlightSeconds = 0.5f;
    static constexpr float ShrinkSeconds = 0.7f;

    // Set on the object.
    std::function<engine::GameObject*(engine::ui::RectTransform& parent)> _keyIconTemplate;
    engine::ui::RectTransform* _targetRect = nullptr;
    std::function<void()> _startEffect;
    BattlePassShopButton* _battlePassShopButton = nullptr;

    void Construct(BattlePassKeyListener& keyListener);
    void OnDestroy() override;

    void BattlePassKeyAdded();
    int Flying() const { return _flying; }

private:
    engine::Task Fly(engine::GameObject* icon, engine::Vector2 direction, int order);
    void Spread(int count);

    BattlePassKeyListener* _keyListener = nullptr;
    bool _isFirst = false;
    int _flying = 0;
    int _spreading = 0;
};

// Calls the fly-in when a regular level has been created (the offers will run
// before it, in this same chain).
class PassLevelChain : public engine::Component {
public:
    KeyCollectAnimation* _keyCollectAnimation = nullptr;
    void Construct(engine::di::SignalBus& signalBus);
    void OnDestroy() override { _subs.Clear(); }

private:
    void OnLevelCreated(const Trellan::OnLevelCreatedSignal& s);
    engine::di::Subscriptions _subs;
};

// The season label: 30 days from a saved start; a season with less than an hour
// left starts again (the step reached and the keys stay).
class BattlePassDayProgress : public engine::Component {
public:
    static constexpr int TOTAL_DAYS = 30;

    engine::ui::Text* _label = nullptr;
    std::function<void()> DayEnded;

    void Construct(Trellan::SaveManager& saveManager, BattlePassManager& manager, IDeviceClock& clock);
    void Init();
    std::chrono::system_clock::duration Remaining() const { return _remainingDate; }

private:
    void Check();
    Trellan::SaveManager* _saveManager = nullptr;
    BattlePassManager* _manager = nullptr;
    IDeviceClock* _clock = nullptr;
    std::chrono::system_clock::time_point _startDate{};
    std::chrono::system_clock::duration _remainingDate{};
};

} // namespace Game
