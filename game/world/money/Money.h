#pragma once
// The dollar pickup of the road and of enemy drops: the player touching it pays its
// value into the wallet once. Also the income pop-up, kept ready for a feature
// that shows the income of a pickup.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/di/Inject.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/world/levelfile/LevelRecords.h"
#include "kit/feedback/Feedback.h"

namespace engine {
class Collider;
class ParticleBurst;
class SceneCamera;
class WorldText;
namespace di {
class Container;
class SignalBus;
} // namespace di
} // namespace engine

namespace Trellan {
class CurrencyManager;
}

namespace Game {

class IUpgradeManager;
class IUpgradeButton;

class Money : public engine::Component {
public:
    static constexpr float kShrinkDuration = 0.15f;

    engine::ParticleBurst* _hitParticle = nullptr; // optional collect effect

    // Makes a pickup from a template, injected (the container may be null).
    struct Factory {
        engine::Runtime& runtime;
        engine::di::Container* container = nullptr;
        Money* Create(const engine::Prefab& prefab, engine::Transform* parent = nullptr) const;
    };

    void Construct(engine::di::Optional<Trellan::CurrencyManager> currencyManager,
                   engine::di::Optional<engine::di::SignalBus> signalBus, Trellan::Feedback feedback);
    void Bind(Trellan::CurrencyManager* currencyManager, engine::di::SignalBus* signalBus, Trellan::Feedback feedback = {});

    void SetData(float money, bool isCollectable) {
        _rewardedMoney = money;
        IsCollectable = isCollectable;
    }
    std::pair<float, bool> GetData() const { return {_rewardedMoney, IsCollectable}; }
    float RewardedMoney() const { return _rewardedMoney; }
    // Set once the collection started; the pickup pays only that once.
    bool Collected() const { return _collected; }

    void OnTriggerEnter(engine::Collider& other) override;
    void Collect();

    bool IsCollectable = true;

private:
    void Pay();

    float _rewardedMoney = 0;
    bool _collected = false;
    Trellan::CurrencyManager* _currencyManager = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    Trellan::Feedback _feedback;
};

// The income pop-up's owner. Its income is the default plus the Income upgrade's
// value (0 while no upgrade row is bound).
class MoneyCollect : public engine::Component {
public:
    float _incomeDefault = 0;
    std::shared_ptr<const engine::Prefab> _collectObject; // pop-up template

    // The container injects the income pop-ups this makes.
    void Construct(engine::di::Container& container, engine::di::Optional<engine::di::SignalBus> signalBus,
                   engine::di::Optional<IUpgradeManager> upgradeManager, Trellan::Feedback feedback);
    void Bind(engine::di::SignalBus* signalBus, IUpgradeManager* upgradeManager, Trellan::Feedback feedback = {},
              engine::di::Container* container = nullptr);
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ReloadIncome();
    void DoubleIncome() { _currentIncome *= 2; }
    // A pop-up one unit above `position` showing the current income.
    void StartCollectAnim(const engine::Vector3& position);
    float CurrentIncome() const { return _currentIncome; }

private:
    float _incomeData = 0;
    float _currentIncome = 0;
    IUpgradeButton* _upgradeButtonIncome = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    IUpgradeManager* _upgradeManager = nullptr;
    engine::di::Container* _container = nullptr;
    Trellan::Feedback _feedback;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The pop-up: "+$" and the amount, pays it in while it shrinks, rises and goes.
class MoneyVisualisation : public engine::Component {
public:
    static constexpr float kShrinkDuration = 0.25f, kRiseDuration = 0.35f;
    static constexpr float kFadeDelay = 0.3f, kFadeDuration = 0.5f;

    float _gainAmount = 0;
    float _toYValue = 1;
    engine::WorldText* _text = nullptr;
    engine::Transform* _camera = nullptr;

    void Construct(engine::di::Optional<Trellan::CurrencyManager> currencyManager);
    void SetCurrencyManager(Trellan::CurrencyManager* currencyManager) { _currencyManager = currencyManager; }
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    Trellan::CurrencyManager* _currencyManager = nullptr;
};

// "+$12.50": the pop-up's text for an amount.
std::string IncomeText(float amount);

} // namespace Game

namespace Game {

// The dollar alone, for droppers that make their own money.
std::shared_ptr<const engine::Prefab> MoneyDollarTemplate();

class MoneySL final : public SaveableLevelObject {
public:
    float RewardedMoney = 0;
    bool IsCollectable = false;
    std::string_view ClassName() const override { return "MoneySL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
