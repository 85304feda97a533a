#pragma once
// Skip-its: tokens the ad facade spends in place of a rewarded ad. The player's are
// limitless (every request is paid, none is taken); those earned as rewards are still
// counted in the wallet. Labels show the infinity sign; ad buttons show the skip-it
// icon and "USE".
#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/Sprite.h"
#include "kit/services/ISkipIts.h"
#include "kit/shell/Signals.h"

namespace engine {
class Graphics;
}
namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace Trellan {
class CurrencyManager;
class SaveManager;
} // namespace Trellan

namespace Game {

class SkipItsSettings {
public:
    // The icon on buttons that spend a skip-it, made once into the graphics' sprites;
    // its pixels are drawn when it is first shown.
    engine::SpriteHandle GetButtonIcon(engine::Graphics& graphics);
    void SetButtonIcon(engine::SpriteHandle icon) { _iconButton = icon; }

private:
    engine::SpriteHandle _iconButton;
};

class SkipItsManager : public Trellan::ISkipIts, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::di::SignalBus, Trellan::SaveManager, Trellan::CurrencyManager, SkipItsSettings>;

    SkipItsManager(engine::di::SignalBus& signalBus, Trellan::SaveManager& saveManager,
                   Trellan::CurrencyManager& currency, SkipItsSettings& settings);

    // True: the player never runs out. Tests turn it off to reach the ad path.
    bool HasLimitless = true;

    SkipItsSettings& Settings() { return *_settings; }
    // The wallet's skip-it total, truncated.
    int Amount();
    bool Has(int amount) override;
    void Spend(int amount) override;
    // Adds to the wallet, then announces the new total.
    void Add(int amount);
    void Dispose() override { _subs.Clear(); }

private:
    engine::di::SignalBus* _signalBus;
    [[maybe_unused]] Trellan::SaveManager* _saveManager;
    Trellan::CurrencyManager* _currency;
    SkipItsSettings* _settings;
    engine::di::Subscriptions _subs;
};

// A part that refreshes when it becomes active and on every skip-it change.
class SkipItsView : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, SkipItsManager& manager);
    void OnEnable() override;
    void OnDisable() override { _subs.Clear(); }
    virtual void Refresh() = 0;

protected:
    SkipItsManager* _manager = nullptr;

private:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
};

// A label that reads "∞".
class SkipItsLabel : public SkipItsView {
public:
    engine::ui::Text* _text = nullptr; // this object's text when not set
    void Refresh() override;
};

// On an ad button: the skip-it icon and "USE", each only where its part is set.
class SkipItsButtonUpdater : public SkipItsView {
public:
    engine::ui::Image* _image = nullptr;
    engine::ui::Text* _text = nullptr;
    void Refresh() override;
};

} // namespace Game
