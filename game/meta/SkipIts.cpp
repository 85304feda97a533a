/*
 * Keeps the player's skip-it tokens in the wallet and shows them on labels and ad buttons. Spend
 * and Add change the wallet first and then fire SkipItsChangedSignal, on which the enabled views
 * redraw. While HasLimitless is set, requests are granted and spending touches neither wallet nor
 * bus. The button icon lives in the shared settings object, so the buttons use one sprite handle.
 */
#include "game/meta/SkipIts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/Graphics.h"
#include "engine/ui/Graphic.h"
#include "kit/shell/CurrencyManager.h"

namespace Game {

using Trellan::CurrencyType;

engine::SpriteHandle SkipItsSettings::GetButtonIcon(engine::Graphics& graphics) {
    // An id of 0 means no icon has been made or set yet; a handle given through SetButtonIcon is
    // returned as it is.
    if (_iconButton.id != 0) return _iconButton;
    // A ticket: a wide card with a notch bitten out of each short side, drawn when first shown.
    _iconButton = graphics.assets().sprites.AddDrawn(128, 128, [] {
        return engine::SpriteLibrary::FromDistance(128, [](float x, float y) {
            const float dx = std::fabs(x - 0.5f), dy = std::fabs(y - 0.5f);
            // Distances are negative inside the shape, so max cuts the circle out of the box.
            // Since dx is mirrored about the middle, one circle of radius 0.1 notches both x =
            // 0.04 and x = 0.96: at (0.96, 0.5) the second term is 0.1, which is outside.
            return std::max(engine::sdf::Box(x, y, 0.04f, 0.2f, 0.96f, 0.8f), 0.1f - engine::sdf::Length(0.46f - dx, dy));
        });
    });
    return _iconButton;
}

SkipItsManager::SkipItsManager(engine::di::SignalBus& signalBus, Trellan::SaveManager& saveManager,
                               Trellan::CurrencyManager& currency, SkipItsSettings& settings)
    : _signalBus(&signalBus), _saveManager(&saveManager), _currency(&currency), _settings(&settings) {
    _subs.Bind(signalBus);
}

int SkipItsManager::Amount() { return static_cast<int>(_currency->Get(CurrencyType::SkipIts)); }

bool SkipItsManager::Has(int amount) { return HasLimitless || Amount() >= amount; }

void SkipItsManager::Spend(int amount) {
    // A zero or negative amount must stop here, or removing it could raise the balance.
    if (HasLimitless || amount <= 0) return;
    _currency->Remove(CurrencyType::SkipIts, float(amount));
    // Fired after the wallet has changed, so the amount sent is the new total.
    _signalBus->Fire(Trellan::SkipItsChangedSignal{Amount()});
}

void SkipItsManager::Add(int amount) {
    _currency->Add(CurrencyType::SkipIts, float(amount));
    _signalBus->Fire(Trellan::SkipItsChangedSignal{Amount()});
}

// ---- views ----------------------------------------------------------------------
void SkipItsView::Construct(engine::di::SignalBus& signalBus, SkipItsManager& manager) {
    _signalBus = &signalBus;
    _manager = &manager;
}

void SkipItsView::OnEnable() {
    // Comes before the bus check so that a view without a bus still draws itself once.
    Refresh();
    if (!_signalBus) return;
    // OnDisable clears the subscriptions, so each enable has to bind and subscribe again.
    _subs.Bind(*_signalBus);
    _subs.Add<Trellan::SkipItsChangedSignal>([this](const Trellan::SkipItsChangedSignal&) { Refresh(); });
}

void SkipItsLabel::Refresh() {
    if (!_text) _text = gameObject().GetComponent<engine::ui::Text>();
    if (!_text) return;
    _text->SetText("∞");
    _text->bestFit = false;
    _text->fontSize = 80;
}

void SkipItsButtonUpdater::Refresh() {
    if (_image && _manager) _image->sprite = _manager->Settings().GetButtonIcon(runtime().Service<engine::Graphics>());
    if (_text) _text->SetText("USE");
}

} // namespace Game
