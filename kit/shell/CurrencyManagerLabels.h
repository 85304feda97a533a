#pragma once
// The wallet's header labels and the per-kind icon table.
//
// CurrencyLabel shows one kind's total: money in the short money format, pass keys
// and skip-its as plain numbers; every change of its kind pulses the icon (1.3x
// and back, 0.1 s each) and then sets the text. MoneyLabel shows the money total
// when enabled and pulses on the money-added and money-removed signals.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tween.h"
#include "kit/shell/Signals.h"
#include "kit/shell/Types.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace Trellan {

class CurrencyManager;

struct CurrencySetting {
    CurrencyType Type = CurrencyType::None;
    engine::SpriteHandle Icon;
};

struct CurrencySettings {
    std::vector<CurrencySetting> _currencySettings;
    CurrencyType type = CurrencyType::None; // authoring only

    // The first entry of the kind, or null.
    const CurrencySetting* Get(CurrencyType kind) const;
    std::vector<CurrencySetting> GetList() const { return _currencySettings; }
};

// The text a label shows for a total of a kind; nothing for kinds shown without text.
std::optional<std::string> CurrencyText(CurrencyType type, float total);

class CurrencyLabel : public engine::Component {
public:
    CurrencyType _currencyType = CurrencyType::Money; // set on the object

    void Construct(engine::di::SignalBus& signalBus, CurrencyManager& currencyManager, CurrencySettings& settings);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCurrencyChanged(const OnCurrencyChangedSignal& signal) { CheckCurrency(signal.Type, signal.Total); }
    void CheckCurrency(CurrencyType type, float total);

    engine::ui::Text* valueText() const { return _valueTMPText; }

private:
    engine::ui::Image* _iconImage = nullptr;
    engine::ui::Text* _valueTMPText = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    CurrencyManager* _currencyManager = nullptr;
    CurrencySettings* _currencySettings = nullptr;
    engine::Sequence _pulse;
};

class MoneyLabel : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, CurrencyManager& currencyManager);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMoneyTextUpdate();
    void OnMoneyAdded() { Pulse(); }
    void OnMoneyRemoved() { Pulse(); }

    engine::ui::Text* moneyText() const { return _moneyTMPText; }

private:
    void Pulse();
    engine::ui::Image* _moneyImage = nullptr;
    engine::ui::Text* _moneyTMPText = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    CurrencyManager* _currencyManager = nullptr;
    engine::Sequence _pulse;
};

} // namespace Trellan
