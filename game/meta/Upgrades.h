#pragma once
// Upgrades bought between levels. Each kind has one state (level, price, value and
// the upgraded event), kept by the upgrade manager and shared by every button of the
// kind, so the start row's button and the end row's never hold copies that could
// overwrite each other's purchase. The buttons are views: they show the state, take
// the taps and refresh on the wallet, the level signals and the ad facade.
//
// Buying raises the level by one, takes the price and moves price and value on by
// the level ranges of the kind's data; an unaffordable upgrade may be taken for a
// rewarded request (paid by a skip-it), once per completed level unless the ad
// settings allow it every time. While a rewarded request waits, a second tap is
// ignored.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"
#include "engine/di/Container.h"
#include "engine/di/Inject.h"
#include "engine/di/PrefabFactory.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "game/meta/UpgradeData.h"
#include "game/player/gun/GunSeams.h"
#include "kit/shell/Signals.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace Trellan {
class CurrencyManager;
class IAdvertisement;
class SaveManager;
struct SDKSettingData;
} // namespace Trellan

namespace engine {
class Graphics;
class Runtime;
}

namespace Game {

class UpgradeButton;

// One kind's state, saved under "<Kind>Level", "<Kind>Price" and "<Kind>Value".
class UpgradeState final : public IUpgradeButton {
public:
    // `data` is this state's own copy; its last ranges are opened here.
    UpgradeState(UpgradeData data, Trellan::SaveManager& saveManager);

    const UpgradeData& Data() const { return _data; }
    Game::UpgradeType Type() const { return _data.UpgradeType; }
    int Level() const { return _currentLevel; }
    float Price() const { return _currentPrice; }
    float Value() const override { return _currentValue; }
    bool IsCapped() const { return _data.IsCapped(_currentLevel); }
    // OnUpgradedEvent: after price and value moved on, before the level rises.
    void AddUpgradedListener(std::function<void()> action) override;

    // Reads the saved level, price and value (defaults from the first ranges).
    void Load();
    // Moves price and value on by the ranges holding the current level.
    void CheckUpgrade();
    void RaiseUpgraded();
    void IncreaseLevel();

    bool rewardedUsed = false;    // an ad upgrade was taken since the last completion
    bool rewardedPending = false; // a rewarded request for this kind is waiting

private:
    void CheckPrice(int level);
    void CheckValue(int level);
    std::string Key(const char* field) const;

    UpgradeData _data;
    Trellan::SaveManager* _saveManager;
    int _currentLevel = 1;
    float _currentPrice = 0;
    float _currentValue = 0;
    std::vector<std::function<void()>> _onUpgraded;
};

// Holds the kinds' states and the row's buttons; the gun and the road read it
// through IUpgradeManager.
class UpgradeManager : public IUpgradeManager, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::di::SignalBus, Trellan::CurrencyManager, Trellan::SaveManager,
                                    Trellan::IAdvertisement, Trellan::SDKSettingData, UpgradeSettings>;
    static constexpr const char* kPlacement = "upgrade_button";

    UpgradeManager(engine::di::SignalBus& signalBus, Trellan::CurrencyManager& currency,
                   Trellan::SaveManager& saveManager, Trellan::IAdvertisement& advertisement,
                   Trellan::SDKSettingData& sdkSettings, UpgradeSettings& settings);
    ~UpgradeManager() override;

    void Initialize() override;
    void Dispose() override;

    // The kind's state; null for a kind no list names.
    IUpgradeButton* TryGetButton(Game::UpgradeType type) override { return State(type); }
    UpgradeState* State(Game::UpgradeType type);
    // The first button of the kind in the row's order, or null.
    UpgradeButton* GetButton(Game::UpgradeType type);
    bool TryGetButton(UpgradeButton*& button, Game::UpgradeType type);
    void AddButton(UpgradeButton& button);

    const UpgradeSettings& Settings() const { return *_settings; }
    const Trellan::SDKSettingData& SdkSettings() const { return *_sdkSettings; }
    Trellan::IAdvertisement& Advertisement() { return *_advertisement; }
    float Money() const;

    // The paid upgrade: false (and nothing taken) when it is capped or unaffordable.
    bool UpgradedDefault(Game::UpgradeType type);
    // Whether the kind may be taken for a rewarded request now.
    bool CheckButtonRewarded(Game::UpgradeType type);
    // The ad upgrade: asks the facade, and on success upgrades without taking money.
    void Upgraded(Game::UpgradeType type);
    // Every button of the kind shows the state again.
    void RefreshButtons(Game::UpgradeType type);
    // Clears the ad upgrades' used marks (a level was completed).
    void OnGameEnded();

private:
    engine::di::SignalBus* _signalBus;
    Trellan::CurrencyManager* _currency;
    Trellan::IAdvertisement* _advertisement;
    Trellan::SDKSettingData* _sdkSettings;
    UpgradeSettings* _settings;
    std::vector<std::unique_ptr<UpgradeState>> _states;
    std::vector<engine::Ref<UpgradeButton>> _buttons;
    engine::di::Subscriptions _subs;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// One button of the row: a view of its kind's state.
class UpgradeButton : public engine::Component {
public:
    using Factory = engine::di::PrefabFactory<UpgradeButton>;

    // Set on the template.
    engine::ui::Text* _titleText = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    engine::ui::Image* _iconImage = nullptr;
    engine::ui::Text* _levelText = nullptr;
    engine::ui::Text* _priceText = nullptr;
    engine::GameObject* _moneyIcon = nullptr;
    engine::GameObject* _adIcon = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::ui::Button* _adButton = nullptr;
    engine::ui::Image* _outline = nullptr;
    engine::ui::RectTransform* _container = nullptr;
    // The evolve upgrade's rate panel, shown on that kind's card only.
    engine::GameObject* _ratePanel = nullptr;

    void Construct(engine::di::SignalBus& signalBus, UpgradeManager& upgradeManager);
    void Start() override;
    void OnDestroy() override;

    // Names the button and its title after the kind and shows its icon.
    void SetUpgradeData(Game::UpgradeType type);
    const UpgradeData* GetUpgradeData() const;
    Game::UpgradeType UpgradeType() const { return _type; }
    int Level() const;
    float Price() const;
    float Value() const;
    engine::ui::Button* Button() const { return _button; }
    engine::ui::RectTransform* Container() const { return _container; }
    bool isRewardedReady() const { return _isRewardedReady; }

    void CheckButton();
    void UpgradedDefault();
    void Upgraded();
    void IncreaseLevel();

private:
    void ClickAnimation();
    void SetPriceLabel();
    void SetLevelLabel();
    void ShowAdIcon(bool shown);

    Game::UpgradeType _type = Game::UpgradeType::None;
    bool _isRewardedReady = false;
    bool _started = false;
    engine::TweenHandle _clickTween;
    engine::di::SignalBus* _signalBus = nullptr;
    UpgradeManager* _manager = nullptr;
    engine::di::Subscriptions _subs;
    int _rewardedLoaded = 0;
};

// The row: creates one button per entry of the start list, then of the end list;
// shows the start list on the start screen and the end list at the level end and
// after a failure.
class UpgradeCanvasMain : public engine::Component {
public:
    // Set on the object (the lists and heights come from the row's settings).
    engine::ui::HorizontalLayoutGroup* _layout = nullptr;
    engine::Prefab _buttonTemplate;
    engine::ui::RectTransform* _rect = nullptr;

    void Construct(engine::di::SignalBus& signalBus, UpgradeButton::Factory& factory, UpgradeManager& upgradeManager);
    void Awake() override;
    void OnDestroy() override { _subs.Clear(); }

    void ShowForLevelEnd();
    void OnGameStart();
    void HideAll();
    // Shows the buttons made for the start (false) or the end (true) list.
    void OpenUpgradeButton(bool endList);

    const std::vector<UpgradeButton*>& UpgradeButtons() const { return _upgradeButtons; }
    bool IsShowingEndList() const { return _showingEnd; }

private:
    void Init();
    void CreateUpgradeButton(Game::UpgradeType type, bool endList);
    void SetOutlines(float alpha);
    void OnLevelCreated(const Trellan::OnLevelCreatedSignal& s);
    void OnLevelStarted();
    void OnLevelCompleted();
    void OnLevelFailed();

    std::vector<Game::UpgradeType> _startUpgradeDatas, _endUpgradeDatas;
    float _startRectY = 0, _endRectY = 0;
    engine::Vector3 _startPosition{0}, _endPosition{0};
    float _spacing = 0;
    std::vector<UpgradeButton*> _upgradeButtons;
    std::vector<bool> _inEndList; // parallel to _upgradeButtons
    bool _showingEnd = false;
    engine::di::SignalBus* _signalBus = nullptr;
    UpgradeButton::Factory* _factory = nullptr;
    UpgradeManager* _manager = nullptr;
    engine::di::Subscriptions _subs;
};

// The button template and the row under the main canvas (inside the safe area,
// below the header and the popups); the completed panel's last step shows the end list.
engine::Prefab UpgradeButtonTemplate();
// The drawn icon of an upgrade kind's data ("Range", "Capacity", ...).
engine::SpriteHandle UpgradeIcon(engine::Runtime& runtime, const std::string& name);
// The card's 9-sliced frame, made once per runtime, drawn when first shown.
engine::SpriteHandle UpgradeFrame(engine::Runtime& runtime);
UpgradeCanvasMain* BuildUpgradeRow(engine::Scene& scene);

} // namespace Game
