/*
 * Sells upgrades for money or for a rewarded ad and shows them as a row of buttons. UpgradeManager
 * owns one UpgradeState per kind in use, and each state saves its own level, price and value. A
 * tap goes from the button to the manager, which steps the state and has the buttons of that kind
 * redraw from it. The row creates the buttons in Awake and switches between start and end list on
 * level signals. In an upgrade, the price and value step must come before the level step, because
 * the ranges are looked up by the level being left.
 */
#include "game/meta/Upgrades.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/scene/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "kit/common/GameUtilities.h"
#include "kit/services/IAdvertisement.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/SDKSettingData.h"
#include "kit/shell/SaveManager.h"

namespace Game {

using Trellan::CurrencyType;

// ---- state ------------------------------------------------------------------------
UpgradeState::UpgradeState(UpgradeData data, Trellan::SaveManager& saveManager)
    : _data(std::move(data)), _saveManager(&saveManager) {
    // Has to happen before the first upgrade: past the authored end of the last range, price and
    // value would otherwise stop moving.
    _data.SetLastValues();
}

// The kind's name and the field joined, such as "RangeLevel". Changing either part orphans the
// saved progress.
std::string UpgradeState::Key(const char* field) const { return std::string(UpgradeTypeName(Type())) + field; }

void UpgradeState::Load() {
    // A saved level below 1 is raised to 1, the level from which the ranges are counted.
    _currentLevel = std::max(1, _saveManager->Load<int>(Key("Level"), 1));
    _currentPrice = _saveManager->Load<float>(Key("Price"), _data.FirstPrice());
    _currentValue = _saveManager->Load<float>(Key("Value"), _data.FirstValue());
}

void UpgradeState::AddUpgradedListener(std::function<void()> action) {
    // Empty functions are dropped because RaiseUpgraded calls the entries without testing them.
    if (action) _onUpgraded.push_back(std::move(action));
}

void UpgradeState::CheckUpgrade() {
    CheckPrice(_currentLevel);
    CheckValue(_currentLevel);
}

// Adds the cost of the range holding the level being left. With 10 for levels 1 to 3 and 25 from 4
// on, the price starts at 10, becomes 20, 30 and 40 after upgrades at 1, 2 and 3, and 65 after the
// one at 4. There is no break, so overlapping ranges would both add. A level in no range changes
// and saves nothing.
void UpgradeState::CheckPrice(int level) {
    const float l = float(level);
    for (const PriceRange& r : _data.UpgradePriceRangeData.PriceRanges)
        if (r.LevelRange.x <= l && l <= r.LevelRange.y) {
            _currentPrice += r.Cost;
            _saveManager->Save(Key("Price"), _currentPrice);
        }
}

void UpgradeState::CheckValue(int level) {
    const float l = float(level);
    const UpgradeValueRangeData& v = _data.UpgradeValueRangeData;
    for (const ValueRange& r : v.ValueRanges)
        if (r.LevelRange.x <= l && l <= r.LevelRange.y) {
            // With a value of 2 and a range Value of 0.5, adding gives 2.5 and replacing gives
            // 0.5. When ranges overlap in replace mode, the later one in the list wins.
            _currentValue = v.IsAddToExistingValue ? _currentValue + r.Value : r.Value;
            _saveManager->Save(Key("Value"), _currentValue);
        }
}

void UpgradeState::RaiseUpgraded() {
    // Listeners added while it runs hear the next upgrade.
    const size_t n = _onUpgraded.size();
    for (size_t i = 0; i < n; ++i) _onUpgraded[i]();
}

void UpgradeState::IncreaseLevel() {
    ++_currentLevel;
    _saveManager->Save(Key("Level"), _currentLevel);
}

// ---- manager ----------------------------------------------------------------------
UpgradeManager::UpgradeManager(engine::di::SignalBus& signalBus, Trellan::CurrencyManager& currency,
                               Trellan::SaveManager& saveManager, Trellan::IAdvertisement& advertisement,
                               Trellan::SDKSettingData& sdkSettings, UpgradeSettings& settings)
    : _signalBus(&signalBus), _currency(&currency), _advertisement(&advertisement), _sdkSettings(&sdkSettings),
      _settings(&settings) {
    _subs.Bind(signalBus);
    // One state per kind that either list names, loaded now: the road and the gun read
    // them while the first level is built.
    for (UpgradeType t : kUpgradeTypes) {
        if (t == UpgradeType::None) continue;
        const auto& start = settings.Row.StartUpgradeDatas;
        const auto& end = settings.Row.EndUpgradeDatas;
        // A kind named in both lists passes once and gets a single state, so its start and end
        // buttons share level and price. A kind in neither list gets none, and State returns null
        // for it.
        if (std::find(start.begin(), start.end(), t) == start.end() && std::find(end.begin(), end.end(), t) == end.end())
            continue;
        // Each state has its own allocation, so pointers handed out by State stay valid as the
        // vector grows.
        auto state = std::make_unique<UpgradeState>(settings.Get(t), saveManager);
        state->Load();
        _states.push_back(std::move(state));
    }
}

UpgradeManager::~UpgradeManager() { *_alive = false; }

void UpgradeManager::Initialize() {
    // Completing a level, normal or calendar, gives each kind its rewarded upgrade back.
    _subs.Add<Trellan::OnLevelCompletedSignal>(this, &UpgradeManager::OnGameEnded);
    _subs.Add<Trellan::OnCalendarLevelCompletedSignal>(this, &UpgradeManager::OnGameEnded);
}

void UpgradeManager::Dispose() { _subs.Clear(); }

UpgradeState* UpgradeManager::State(UpgradeType type) {
    for (auto& s : _states)
        if (s->Type() == type) return s.get();
    return nullptr;
}

// Answers the first live button of the kind. A kind in both lists has two, and the start list's is
// added first; use RefreshButtons to reach both. Refs to destroyed buttons are passed over.
UpgradeButton* UpgradeManager::GetButton(UpgradeType type) {
    for (auto& ref : _buttons)
        if (UpgradeButton* b = ref.Get(); b && b->UpgradeType() == type) return b;
    return nullptr;
}

bool UpgradeManager::TryGetButton(UpgradeButton*& button, UpgradeType type) {
    button = GetButton(type);
    return button != nullptr;
}

void UpgradeManager::AddButton(UpgradeButton& button) { _buttons.emplace_back(&button); }

float UpgradeManager::Money() const { return _currency->Get(CurrencyType::Money); }

bool UpgradeManager::UpgradedDefault(UpgradeType type) {
    UpgradeState* s = State(type);
    // A price equal to the money is affordable. On false nothing has been changed or paid.
    if (!s || s->IsCapped() || s->Price() > Money()) return false;
    // Must come before CheckUpgrade, which raises the price: with 50 money and a price of 40 the
    // player keeps 10 and only then sees the next price.
    _currency->Remove(CurrencyType::Money, s->Price());
    s->CheckUpgrade();
    // Listeners see the new price and value but still the old level, since the level rises on the
    // next line.
    s->RaiseUpgraded();
    s->IncreaseLevel();
    // Needed although the listeners already redrew: only now do the level label and the cap
    // reflect the new level.
    RefreshButtons(type);
    return true;
}

bool UpgradeManager::CheckButtonRewarded(UpgradeType type) {
    UpgradeState* s = State(type);
    if (!s) return false;
    // The offer is for players who can't pay: enough money or a capped kind rules it out. A kind
    // gets one until a level is completed, unless the settings make it infinite.
    return _sdkSettings->IsUpgradeButtonRewardedActive && _advertisement->IsRewardedReady() &&
           (!s->rewardedUsed || _sdkSettings->IsInfiniteUpgradeRewarded) && s->Price() > Money() && !s->IsCapped();
}

void UpgradeManager::Upgraded(UpgradeType type) {
    UpgradeState* s = State(type);
    // One request at a time per kind: a second tap while the ad is up upgrades nothing.
    if (!s || s->rewardedPending || !CheckButtonRewarded(type)) return;
    // Set before the ad is asked for, so it already holds if the result comes back before
    // ShowRewarded returns.
    s->rewardedPending = true;
    std::weak_ptr<bool> alive = _alive;
    _advertisement->ShowRewarded(
        [this, alive, type](Trellan::RewardedState result) {
            // The result can arrive after the manager is destroyed, so this test must precede any
            // use of its members.
            if (alive.expired()) return;
            UpgradeState* st = State(type);
            if (!st) return;
            // Cleared for every result, or an ad that was closed or failed would block this kind
            // from then on.
            st->rewardedPending = false;
            if (result == Trellan::RewardedState::OnSuccess) {
                // The same steps as a paid upgrade, but no money is taken.
                st->CheckUpgrade();
                st->RaiseUpgraded();
                st->IncreaseLevel();
                st->rewardedUsed = true;
            }
            // Runs after rewardedUsed is set, so CheckButton no longer offers a second ad unless
            // the settings allow it.
            RefreshButtons(type);
        },
        kPlacement, UpgradeTypeName(type));
}

void UpgradeManager::RefreshButtons(UpgradeType type) {
    for (auto& ref : _buttons)
        if (UpgradeButton* b = ref.Get(); b && b->UpgradeType() == type) b->CheckButton();
}

void UpgradeManager::OnGameEnded() {
    for (auto& s : _states) s->rewardedUsed = false;
}

// ---- button -----------------------------------------------------------------------
void UpgradeButton::Construct(engine::di::SignalBus& signalBus, UpgradeManager& upgradeManager) {
    _signalBus = &signalBus;
    _manager = &upgradeManager;
    _subs.Bind(signalBus);
}

void UpgradeButton::SetUpgradeData(Game::UpgradeType type) {
    // The kind must be set before Start, which looks up the state through it to listen for
    // upgrades.
    _type = type;
    const UpgradeData* d = GetUpgradeData();
    // Without a state the kind's name stands in for the title, and the icon is left alone.
    const std::string title = d ? d->Title : UpgradeTypeName(type);
    gameObject().SetName(title);
    if (_titleText) _titleText->SetText(title);
    if (_iconImage && d) _iconImage->sprite = UpgradeIcon(runtime(), d->Icon);
    if (_ratePanel) _ratePanel->SetActive(type == Game::UpgradeType::Evolve);
}

const UpgradeData* UpgradeButton::GetUpgradeData() const {
    const UpgradeState* s = _manager ? _manager->State(_type) : nullptr;
    return s ? &s->Data() : nullptr;
}

// Without a manager or state this answers level 1, and Price and Value below answer 0.
int UpgradeButton::Level() const {
    const UpgradeState* s = _manager ? _manager->State(_type) : nullptr;
    return s ? s->Level() : 1;
}

float UpgradeButton::Price() const {
    const UpgradeState* s = _manager ? _manager->State(_type) : nullptr;
    return s ? s->Price() : 0;
}

float UpgradeButton::Value() const {
    const UpgradeState* s = _manager ? _manager->State(_type) : nullptr;
    return s ? s->Value() : 0;
}

void UpgradeButton::Start() {
    _started = true;
    if (UpgradeState* s = _manager ? _manager->State(_type) : nullptr) {
        // The state keeps its listeners and has no way to remove one, so it holds a Ref and skips
        // a button that has been destroyed.
        engine::Ref<UpgradeButton> self(this);
        s->AddUpgradedListener([self] {
            if (UpgradeButton* b = self.Get()) b->CheckButton();
        });
    }
    if (_button) _button->onClick.AddListener([this] { UpgradedDefault(); });
    if (_adButton) _adButton->onClick.AddListener([this] { Upgraded(); });
    _subs.Add<Trellan::OnCurrencyChangedSignal>([this](const Trellan::OnCurrencyChangedSignal&) { CheckButton(); });
    _subs.Add<Trellan::OnNextLevelButtonClickedSignal>([this] { CheckButton(); });
    _subs.Add<Trellan::OnRetryLevelButtonClickedSignal>([this] { CheckButton(); });
    _subs.Add<Trellan::OnCalendarGameReloadedSignal>([this] { CheckButton(); });
    // An ad that finishes loading can turn a plain price into an offer, so the button checks
    // again. The id is kept for OnDestroy.
    if (_manager) _rewardedLoaded = _manager->Advertisement().AddOnRewardedLoaded([this] { CheckButton(); });
    // Written separately because CheckButton returns before its own label update when the card's
    // button is missing.
    SetLevelLabel();
    CheckButton();
}

void UpgradeButton::OnDestroy() {
    _subs.Clear();
    // The callback holds a bare pointer to this button, so it must be taken off before the button
    // goes.
    if (_manager && _rewardedLoaded) _manager->Advertisement().RemoveOnRewardedLoaded(_rewardedLoaded);
    _rewardedLoaded = 0;
    _clickTween.Kill();
}

void UpgradeButton::SetLevelLabel() {
    if (!_levelText) return;
    _levelText->SetText("Lv " + std::to_string(Level()));
}

void UpgradeButton::SetPriceLabel() {
    if (_priceText) _priceText->SetText(Trellan::GameUtilities::ChangeMoneyFormat(Price()));
    // Also hides the ad button, so a caller that wants it shown has to call ShowAdIcon afterwards.
    ShowAdIcon(false);
}

void UpgradeButton::ShowAdIcon(bool shown) {
    if (_adIcon) _adIcon->SetActive(shown);
}

// Redraws the button in one of three states: capped shows "MAX", affordable shows the price and
// takes taps, too dear is dimmed and may carry the ad offer. The cap is tested first, so a maxed
// kind never looks buyable however much money there is. _isRewardedReady is set on each path,
// because Upgraded relies on it.
void UpgradeButton::CheckButton() {
    if (!_button || !_manager) return;
    SetLevelLabel();
    const UpgradeState* s = _manager->State(_type);
    if (!s) return;
    if (s->IsCapped()) {
        _button->interactable = false;
        if (_canvasGroup) _canvasGroup->alpha = 1;
        if (_priceText) _priceText->SetText("MAX");
        ShowAdIcon(false);
        _isRewardedReady = false;
        return;
    }
    if (s->Price() <= _manager->Money()) {
        _button->interactable = true;
        if (_canvasGroup) _canvasGroup->alpha = 1;
        SetPriceLabel();
        _isRewardedReady = false;
        return;
    }
    // Stops money taps on the card; the ad button is a separate one and is not switched off here.
    _button->interactable = false;
    if (_canvasGroup) _canvasGroup->alpha = 0.7f;
    if (_manager->CheckButtonRewarded(_type)) {
        SetPriceLabel();
        // Has to follow SetPriceLabel, which would hide it again.
        ShowAdIcon(true);
        _isRewardedReady = true;
    } else {
        SetPriceLabel();
        _isRewardedReady = false;
    }
}

void UpgradeButton::ClickAnimation() {
    // Ends an earlier click's animation so that two don't pull at the same scale. The new one runs
    // down to 0.8 and back to 1, so a cut-off animation still ends at full size.
    _clickTween.Kill();
    engine::Transform& t = transform();
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::Scale(t, 0.8f, 0.15f).SetEase(engine::Ease::OutExpo))
        .Append(engine::Tweens::Scale(t, 1.f, 0.08f).SetEase(engine::Ease::OutElastic));
    _clickTween = seq;
}

void UpgradeButton::UpgradedDefault() {
    if (!_manager || !_button || !_button->interactable) return;
    ClickAnimation();
    // A refused upgrade leaves the click animation as the only response; the coin stays still.
    if (!_manager->UpgradedDefault(_type)) return;
    // The coin pops where the money went.
    if (_moneyIcon) {
        // A pop still running would fight the jump to 1.4 set on the next line.
        engine::Tweens::Kill(&_moneyIcon->transform());
        _moneyIcon->transform().SetLocalScale(engine::Vector3(1.4f));
        engine::Tweens::Scale(_moneyIcon->transform(), 1.f, 0.3f).SetEase(engine::Ease::OutBack);
    }
}

void UpgradeButton::Upgraded() {
    // The flag dates from the last CheckButton; the manager tests the conditions again before it
    // shows an ad.
    if (!_isRewardedReady || !_manager) return;
    ClickAnimation();
    _manager->Upgraded(_type);
}

void UpgradeButton::IncreaseLevel() {
    if (UpgradeState* s = _manager ? _manager->State(_type) : nullptr) s->IncreaseLevel();
    SetLevelLabel();
}

// ---- row --------------------------------------------------------------------------
void UpgradeCanvasMain::Construct(engine::di::SignalBus& signalBus, UpgradeButton::Factory& factory,
                                  UpgradeManager& upgradeManager) {
    _signalBus = &signalBus;
    _factory = &factory;
    _manager = &upgradeManager;
    // The lists and heights are copied here, so Construct has to run before Awake, where Init
    // builds the buttons from them.
    const UpgradeRowData& row = upgradeManager.Settings().Row;
    _startUpgradeDatas = row.StartUpgradeDatas;
    _endUpgradeDatas = row.EndUpgradeDatas;
    _startRectY = row.StartRectY;
    _endRectY = row.EndRectY;
}

void UpgradeCanvasMain::Awake() {
    if (!_rect) _rect = gameObject().GetComponent<engine::ui::RectTransform>();
    // The authored spacing is kept because OnLevelCompleted overwrites it and OnGameStart puts it
    // back.
    if (_layout) _spacing = _layout->spacing;
    if (_signalBus) {
        _subs.Bind(*_signalBus);
        _subs.Add<Trellan::OnNextLevelButtonClickedSignal>([this] { OnGameStart(); });
        _subs.Add<Trellan::OnRetryLevelButtonClickedSignal>([this] { OnGameStart(); });
        _subs.Add<Trellan::OnLevelStartedSignal>(this, &UpgradeCanvasMain::OnLevelStarted);
        _subs.Add<Trellan::OnButtonStartClickedSignal>([this] { HideAll(); });
        _subs.Add<Trellan::OnLevelCreatedSignal>(this, &UpgradeCanvasMain::OnLevelCreated);
        _subs.Add<Trellan::OnLevelCompletedSignal>(this, &UpgradeCanvasMain::OnLevelCompleted);
        _subs.Add<Trellan::OnLevelFailedSignal>(this, &UpgradeCanvasMain::OnLevelFailed);
    }
    Init();
}

void UpgradeCanvasMain::Init() {
    for (UpgradeType t : _startUpgradeDatas) CreateUpgradeButton(t, false);
    for (UpgradeType t : _endUpgradeDatas) CreateUpgradeButton(t, true);
    _startPosition = {0, _startRectY, 0};
    _endPosition = {0, _endRectY, 0};
    // Comes last: it moves the row to _startPosition and shows the start buttons, so both must
    // exist by now.
    OnGameStart();
}

void UpgradeCanvasMain::CreateUpgradeButton(UpgradeType type, bool endList) {
    // A kind without a state gets no button; nothing could be bought through it.
    if (!_factory || !_buttonTemplate || !_manager || !_manager->State(type)) return;
    UpgradeButton* b = _factory->Create(_buttonTemplate, &transform());
    if (!b) return;
    engine::Transform& t = b->transform();
    t.SetLocalScale(engine::Vector3(1));
    t.SetLocalPosition(engine::Vector3(0));
    t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    b->SetUpgradeData(type);
    _upgradeButtons.push_back(b);
    // Runs parallel to _upgradeButtons: both grow together, past the early returns, so that index
    // i means the same button in each.
    _inEndList.push_back(endList);
    _manager->AddButton(*b);
}

void UpgradeCanvasMain::SetOutlines(float alpha) {
    for (UpgradeButton* b : _upgradeButtons)
        if (b->_outline) {
            engine::Color c = b->_outline->color();
            c.a = alpha;
            b->_outline->SetColor(c);
        }
}

void UpgradeCanvasMain::OnGameStart() {
    SetOutlines(0);
    if (_layout) _layout->spacing = _spacing;
    if (_rect) _rect->SetAnchoredPosition({_startPosition.x, _startPosition.y});
    HideAll();
    OpenUpgradeButton(false);
}

void UpgradeCanvasMain::HideAll() {
    for (UpgradeButton* b : _upgradeButtons) b->gameObject().SetActive(false);
}

// Only switches buttons on, so callers run HideAll first or the other list would stay visible too.
void UpgradeCanvasMain::OpenUpgradeButton(bool endList) {
    _showingEnd = endList;
    bool first = true;
    for (size_t i = 0; i < _upgradeButtons.size(); ++i) {
        if (_inEndList[i] != endList) continue;
        UpgradeButton* b = _upgradeButtons[i];
        b->gameObject().SetActive(true);
        // End buttons stay centred where the layout puts them; only the start row is spread to the
        // edges.
        if (endList || !b->_container) continue;
        // The start row stands at the screen's edges, clear of the gun: the first
        // button at the left, the others at the right.
        const engine::ui::RectTransform* image =
            b->Button() ? b->Button()->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
        const float width = image ? image->sizeDelta().x : 0.f;
        engine::ui::RectTransform& c = *b->_container;
        const float edge = first ? 0.f : 1.f;
        c.SetAnchorMin(0, edge);
        c.SetAnchorMax(0, edge);
        // Half a card inward from the chosen edge: with a card 280 wide the first container sits
        // at +140 from the left of its cell, the others at -140 from the right. Without a rect the
        // width is 0 and the container sits on the edge itself.
        c.SetAnchoredPosition(0, first ? 0.5f * width : -0.5f * width);
        first = false;
    }
}

void UpgradeCanvasMain::ShowForLevelEnd() {
    // OnLevelStarted switched the whole row off, so it has to come back on before its buttons can
    // show.
    gameObject().SetActive(true);
    if (_rect) _rect->SetAnchoredPosition({_endPosition.x, _endPosition.y});
    HideAll();
    OpenUpgradeButton(true);
}

void UpgradeCanvasMain::OnLevelCreated(const Trellan::OnLevelCreatedSignal& s) {
    // A calendar level leaves the row as it is, which is hidden if a level has been started
    // before.
    if (!s.isCalendarLevel) gameObject().SetActive(true);
}

void UpgradeCanvasMain::OnLevelStarted() {
    gameObject().SetActive(false);
    HideAll();
    // The row itself is off by now; this readies the start buttons for when OnLevelCreated
    // switches it on again.
    OpenUpgradeButton(false);
}

void UpgradeCanvasMain::OnLevelCompleted() {
    // Only prepares the look. The row appears later, when the completed screen's final panel calls
    // ShowForLevelEnd, and OnGameStart undoes the outlines and the spacing.
    SetOutlines(1);
    if (_layout) _layout->spacing = 100;
}

void UpgradeCanvasMain::OnLevelFailed() {
    // The failed panel has no step of its own that would show the row: it shows here.
    ShowForLevelEnd();
}

} // namespace Game
