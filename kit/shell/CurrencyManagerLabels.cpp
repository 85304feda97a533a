/*
 * Shows wallet totals in header labels and pulses their icons on a change. Construct supplies the
 * services and must come before Awake and OnEnable, since Awake takes the sprite from the settings
 * and OnEnable subscribes only with a signal bus. Both labels share IconBelow to find the icon and
 * PulseThen to animate it and then set the text. CurrencyLabel carries the total from the signal,
 * while MoneyLabel reads it from the CurrencyManager when the text is set.
 */
#include "kit/shell/CurrencyManagerLabels.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "kit/common/GameUtilities.h"
#include "kit/shell/CurrencyManager.h"

namespace Trellan {

const CurrencySetting* CurrencySettings::Get(CurrencyType kind) const {
    // The result points into the vector, so it is valid only until the list changes.
    for (const CurrencySetting& s : _currencySettings)
        if (s.Type == kind) return &s;
    return nullptr;
}

std::optional<std::string> CurrencyText(CurrencyType type, float total) {
    switch (type) {
    case CurrencyType::Money: return GameUtilities::ChangeMoneyFormat(total);
    case CurrencyType::BattlePassKey:
    case CurrencyType::SkipIts: {
        // Whole totals show no decimal point.
        char buf[32];
        // "%.0f" keeps 1234567 in full where "%g" would give 1.23457e+06, and 2.5 takes the other
        // branch and stays "2.5". The 1e15 limit keeps the digits well within the 32-byte buffer.
        if (total == std::floor(total) && std::fabs(total) < 1e15f) std::snprintf(buf, sizeof buf, "%.0f", double(total));
        else std::snprintf(buf, sizeof buf, "%g", double(total));
        return std::string(buf);
    }
    default: return std::nullopt;
    }
}

namespace {
// The icon is the first image below the label's own object: the label may sit on a
// background image, which must not punch over its neighbours.
engine::ui::Image* IconBelow(engine::GameObject& go) {
    // The search also returns an image on the label's own object, so that one is passed over.
    for (engine::ui::Image* image : go.GetComponentsInChildren<engine::ui::Image>(true))
        if (&image->gameObject() != &go) return image;
    return nullptr;
}

// Icon 1.3x and back over 0.1 s each, then `then`.
engine::Sequence PulseThen(engine::Sequence& running, engine::Component& owner, engine::ui::Image* icon,
                           std::function<void()> then) {
    // Stops the earlier pulse first, so two sequences do not scale one icon and the older callback
    // cannot write an outdated text.
    running.Kill();
    if (!icon) {
        // With no icon to animate, the text is set at once instead of being lost.
        then();
        return {};
    }
    engine::Sequence s = engine::Tweens::NewSequence();
    s.Append(engine::Tweens::Scale(icon->transform(), 1.3f, 0.1f))
        .Append(engine::Tweens::Scale(icon->transform(), 1.f, 0.1f))
        .AppendCallback(std::move(then));
    // The callbacks capture the label, so the sequence is tied to its owner and should not outlive
    // it.
    s.SetLink(&owner);
    return s;
}
} // namespace

void CurrencyLabel::Construct(engine::di::SignalBus& signalBus, CurrencyManager& currencyManager,
                              CurrencySettings& settings) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _currencyManager = &currencyManager;
    _currencySettings = &settings;
}

void CurrencyLabel::Awake() {
    _iconImage = IconBelow(gameObject());
    _valueTMPText = gameObject().GetComponentInChildren<engine::ui::Text>(true);
    if (!_iconImage || !_currencySettings) return;
    // An entry without a sprite keeps the icon the label was built with.
    if (const CurrencySetting* s = _currencySettings->Get(_currencyType); s && s->Icon) _iconImage->sprite = s->Icon;
}

void CurrencyLabel::OnEnable() {
    if (!_signalBus) return;
    // Goes through the pulse too, so with an icon the first text appears after about 0.2 s.
    CheckCurrency(_currencyType, _currencyManager->Get(_currencyType));
    _subs.Add<OnCurrencyChangedSignal>(this, &CurrencyLabel::OnCurrencyChanged);
}

// OnEnable subscribes again each time, so without this a re-enabled label would handle each signal
// more than once.
void CurrencyLabel::OnDisable() { _subs.Clear(); }

void CurrencyLabel::CheckCurrency(CurrencyType type, float total) {
    if (type != _currencyType) return;
    // The total is captured by value; a newer change replaces the sequence, so the text ends on
    // the latest total.
    _pulse = PulseThen(_pulse, *this, _iconImage, [this, type, total] {
        if (auto text = CurrencyText(type, total); text && _valueTMPText) _valueTMPText->SetText(*text);
    });
}

void MoneyLabel::Construct(engine::di::SignalBus& signalBus, CurrencyManager& currencyManager) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _currencyManager = &currencyManager;
}

void MoneyLabel::Awake() {
    _moneyImage = IconBelow(gameObject());
    _moneyTMPText = gameObject().GetComponentInChildren<engine::ui::Text>(true);
}

void MoneyLabel::OnEnable() {
    // Sets the text directly, without a pulse, so changes made while the label was disabled show
    // at once.
    OnMoneyTextUpdate();
    if (!_signalBus) return;
    _subs.Add<OnMoneyAddedSignal>(this, &MoneyLabel::OnMoneyAdded);
    _subs.Add<OnMoneyRemovedSignal>(this, &MoneyLabel::OnMoneyRemoved);
    _subs.Add<OnMoneyTextUpdateSignal>(this, &MoneyLabel::OnMoneyTextUpdate);
}

void MoneyLabel::OnDisable() {
    if (!_signalBus) return;
    _subs.Clear();
}

void MoneyLabel::OnMoneyTextUpdate() {
    if (!_currencyManager || !_moneyTMPText) return;
    _moneyTMPText->SetText(GameUtilities::ChangeMoneyFormat(_currencyManager->Get(CurrencyType::Money)));
}

void MoneyLabel::Pulse() {
    // The total is read when the pulse ends, so it includes changes made during the animation.
    _pulse = PulseThen(_pulse, *this, _moneyImage, [this] { OnMoneyTextUpdate(); });
}

} // namespace Trellan
