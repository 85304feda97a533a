/*
 * Draws the pass and passes taps on to the manager. A tap on a row goes through the content view
 * to Claim, and the screen changes only through the signals that come back: the update signal
 * refreshes the texts, row states, bar and scroll position, while the claim signal adds an item to
 * the reward popup. Rows are built once, when the manager, templates and content root are all
 * present, and reused after that. The pass button follows the same signals but holds back keys
 * credited with the fly-in until they arrive. The shake animation stands alone and loops while its
 * object is enabled.
 */
#include "game/meta/pass/BattlePassPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/meta/pass/BattlePassManager.h"
#include "kit/shell/Signals.h"

namespace Game {

using engine::Tweens;
using engine::Vector2;
using engine::Vector3;
using State = BattlePassButtonStateType;

namespace {
// "12/20" into a kept buffer.
void KeysOverPrice(std::string& out, int keys, int price) {
    // Two ints of at most 11 characters each, the slash and the terminator need 24 bytes, so the
    // text is not cut.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d", keys, price);
    out.assign(buf);
}
} // namespace

// --- row ---------------------------------------------------------------------

void BattlePassContentItem::SetData(int stepIndex, const BattlePassStep& step) {
    auto fill = [&](BattlePassButton* b, const BattlePassItem& item) {
        if (!b) return;
        const BattlePassItemResource* res = _manager ? _manager->GetItemResource(item.Type) : nullptr;
        b->SetData(stepIndex, item, res);
        if (b->_icon) {
            // A kind without display data, or with an empty icon name, hides the image instead of
            // showing the template's own picture.
            b->_icon->gameObject().SetActive(res && !res->Icon.empty());
            if (res && _templates && _templates->Icon) b->_icon->sprite = _templates->Icon(res->Icon);
        }
        // Assigned, not added, so filling the row again replaces the handler and one tap still
        // makes one claim.
        b->OnClick = [this](BattlePassButton& tapped) { ButtonClicked(tapped); };
    };
    fill(_buttonFree, step.Free);
    fill(_buttonPaid, step.Paid);
}

void BattlePassContentItem::ButtonClicked(BattlePassButton& button) {
    // Either ready button claims both rewards: the tapped one pays and advances.
    BattlePassButton* other = &button == _buttonFree ? _buttonPaid : _buttonFree;
    auto& first = &button == _buttonFree ? OnFreeClick : OnPaidClick;
    auto& second = &button == _buttonFree ? OnPaidClick : OnFreeClick;
    // The order matters: the call with true pays and leaves the ticket that the call with false
    // uses up. Tapping Paid runs OnPaidClick with true, then OnFreeClick with false. If the first
    // is refused, no new ticket is left for the second.
    if (first) first(button, true);
    if (other && second) second(*other, false);
}

void BattlePassContentItem::SetState(BattlePassButtonStateType state) {
    if (_buttonFree) _buttonFree->SetState(state);
    if (_buttonPaid) _buttonPaid->SetState(state);
}

void BattlePassContentItem::SetSelected(bool selected) {
    // Despite their names, both values are passed as colours; the image itself stays the same.
    if (_background) _background->SetColor(selected ? _selectedSprite : _defaultSprite);
}

// --- progress bar ------------------------------------------------------------

void BattlePassProgressBarDot::SetState(BattlePassProgressBarDotType state) {
    // _stateSet lets the first call through even when the wanted state equals the field's starting
    // value; without it a new dot could keep the look of its template.
    if (_stateSet && state == _state) return;
    _stateSet = true;
    _state = state;
    const bool claimed = state == BattlePassProgressBarDotType::Claimed;
    if (_numberText) {
        _numberText->gameObject().SetActive(!claimed);
        // Uses the index, so SetIndex has to come before the first SetState, as it does in
        // CreateDots and UpdateBar.
        if (!claimed) _numberText->SetText(std::to_string(_index + 1));
    }
    if (_background) _background->SetColor(claimed ? _claimedSprite : _defaultSprite);
}

void BattlePassProgressBar::Init(float startHeight, float itemHeight, int steps) {
    StartHeight = startHeight;
    ItemHeight = itemHeight;
    ContentHeight = startHeight + itemHeight * float(steps);
}

// Needs the sizes stored by Init. It appends to _dots, so a second call would double them; Build's
// guard keeps it to one.
void BattlePassProgressBar::CreateDots(const PassTemplates& templates, int count) {
    if (!_dotParent || !templates.Dot) return;
    _dots.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        BattlePassProgressBarDot* dot = templates.Dot(*_dotParent);
        dot->SetIndex(i);
        // One row height below the place where Build puts row i. With a start of 100 and rows of
        // 200, row 0 is at -100 and its dot at -300.
        if (auto* rt = dot->gameObject().GetComponent<engine::ui::RectTransform>())
            rt->SetAnchoredPosition({0, -(StartHeight + ItemHeight * float(i + 1))});
        _dots.push_back(dot);
    }
}

float BattlePassProgressBar::TargetValue(int k) const {
    // The same distance as dot k, as a share of the whole height, so the fill ends level with that
    // dot. With a start of 100, rows of 200 and 5 steps the height is 1100, and k = 1 gives 500 /
    // 1100 = 0.45. Before Init the height may be zero, hence the test.
    return ContentHeight > 0 ? (StartHeight + ItemHeight * float(k + 1)) / ContentHeight : 0.f;
}

void BattlePassProgressBar::UpdateBar(int k) {
    using D = BattlePassProgressBarDot::BattlePassProgressBarDotType;
    for (BattlePassProgressBarDot* dot : _dots) dot->SetState(dot->Index() < k ? D::Claimed : D::Default);
    if (!_slider) return;
    // An earlier run still moving would pull the slider towards its old target. The new one starts
    // from the value the slider has now, so the bar does not jump.
    _tween.Kill();
    engine::ui::Slider* slider = _slider;
    _tween = Tweens::To<float>([slider] { return slider->value(); }, [slider](float v) { slider->SetValue(v); },
                               TargetValue(k), SliderSeconds)
                 .SetLink(this)
                 .SetLink(slider);
}

// --- content view ------------------------------------------------------------

void BattlePassPopupContentView::Construct(engine::di::SignalBus& signalBus, BattlePassManager& manager) {
    _signalBus = &signalBus;
    _manager = &manager;
    _subs.Bind(signalBus);
    _subs.Add<Trellan::BattlePassSetUpdateSignal>(this, &BattlePassPopupContentView::UpdateData);
}

void BattlePassPopupContentView::Awake() { Build(); }

void BattlePassPopupContentView::OnDestroy() { _subs.Clear(); }

void BattlePassPopupContentView::Build() {
    // Called from Awake and again from each UpdateData, so a view that wakes before its manager or
    // templates are set is built later. _built is set only once the rest is there.
    if (_built || !_manager || !_templates || !_templates->Row || !_contentRoot) return;
    _built = true;
    const auto& steps = _manager->Data().Steps;
    _createdContents.reserve(steps.size());
    const float start = _startContentRT ? _startContentRT->SizeOnAxis(1) : 0.f;
    _contentRoot->SetSizeDelta(1, start + _rowHeight * float(steps.size()));
    for (size_t i = 0; i < steps.size(); ++i) {
        BattlePassContentItem* row = _templates->Row(*_contentRoot);
        if (auto* rt = row->gameObject().GetComponent<engine::ui::RectTransform>())
            rt->SetAnchoredPosition({0, -(start + _rowHeight * float(i))});
        // Comes before SetData, which looks up icons and display data through the manager and
        // templates handed over here.
        row->Init(*_manager, *_templates);
        row->SetData(int(i), steps[i]);
        row->OnFreeClick = [this](BattlePassButton& b, bool check) { OnClaim(b, check); };
        row->OnPaidClick = [this](BattlePassButton& b, bool check) { OnClaim(b, check); };
        _createdContents.push_back(row);
    }
    // The bar and its dots draw over the rows.
    if (_progressBar) {
        _progressBar->transform().SetAsLastSibling();
        // Moved after the bar, so the dots lie over the bar as well as over the rows.
        if (_progressBar->_dotParent) _progressBar->_dotParent->transform().SetAsLastSibling();
    }
    engine::ui::LayoutRebuilder::ForceRebuild(*_contentRoot);
    if (_progressBar) {
        // Init supplies the sizes for CreateDots, and UpdateBar needs the dots in place to set
        // their states.
        _progressBar->Init(start, _rowHeight, int(steps.size()));
        _progressBar->CreateDots(*_templates, int(steps.size()));
        _progressBar->UpdateBar(_manager->GetStepLevelIndex());
    }
}

void BattlePassPopupContentView::OnClaim(BattlePassButton& button, bool isCheckNextStep) {
    // The result is not needed: a paying claim that succeeds fires the update signal, which
    // redraws this view, and a refused one changes nothing to draw.
    _manager->Claim(button, isCheckNextStep);
}

// One paying claim brings this here twice, first with the keys gone and the old step, then with
// the new step. The second pass replaces the bar tween and the scroll begun by the first.
void BattlePassPopupContentView::UpdateData() {
    if (!_manager) return;
    Build();
    UpdateContentStates();
    const int k = _manager->GetStepLevelIndex();
    if (_progressBar) _progressBar->UpdateBar(k);
    SelectItem(k);
}

void BattlePassPopupContentView::UpdateContentStates() {
    const int k = _manager->GetStepLevelIndex();
    const bool ended = _manager->IsStepEnded();
    // With k = 2, rows 0 and 1 are claimed and the others are default. Once the last step is
    // claimed k stays on it, so the ended flag is what marks that row too.
    for (size_t i = 0; i < _createdContents.size(); ++i)
        _createdContents[i]->SetState(int(i) < k || ended ? State::Claimed : State::Default);
    // Only the current row can become ready. The check against Claimed keeps an ended ladder
    // closed even when enough keys for its last step have been collected again.
    if (k < int(_createdContents.size()) && _manager->HasEnoughKeyForCurrentStep() &&
        _createdContents[size_t(k)]->State() != State::Claimed)
        _createdContents[size_t(k)]->SetState(State::Ready);
}

Vector2 BattlePassPopupContentView::TargetFor(int k) const {
    if (!_contentRoot) return Vector2(0);
    // The first step shows the column captions above it too.
    if (k == 0) return Vector2(0);
    // Row k at the top of the viewport, within the scrollable span.
    const float start = _startContentRT ? _startContentRT->SizeOnAxis(1) : 0.f;
    float y = start + _rowHeight * float(k);
    const engine::ui::RectTransform* view = _scrollRect && _scrollRect->viewport ? _scrollRect->viewport.Get() : nullptr;
    const float viewHeight = view ? view->rect().height : 0.f;
    // With 1100 of content and a viewport of 600 the span is 500: rows of 200 after a start of 100
    // put k = 2 at 500, while k = 4 asks for 900 and is held at 500. The lower bound of zero
    // covers content shorter than the viewport and keeps the clamp limits in order.
    const float span = std::max(0.f, _contentRoot->rect().height - viewHeight);
    y = std::clamp(y, 0.f, span);
    return {0, y};
}

void BattlePassPopupContentView::SelectItem(int k) {
    if (k < 0 || k >= int(_createdContents.size())) return;
    for (size_t i = 0; i < _createdContents.size(); ++i) _createdContents[i]->SetSelected(int(i) == k);
    if (_scrollRect) {
        // Dragging is off while Update moves the content, and leftover momentum is stopped, so
        // that neither works against the scroll. Update turns dragging on again at the end.
        _scrollRect->vertical = false;
        _scrollRect->StopMovement();
    }
    // Starts from where the content is now, so a new call during a scroll carries on smoothly from
    // there.
    _scrollFrom = _contentRoot ? _contentRoot->anchoredPosition() : Vector2(0);
    _scrollTo = TargetFor(k);
    _scrollElapsed = 0;
    _scrolling = true;
}

void BattlePassPopupContentView::Update() {
    if (!_scrolling || !_contentRoot) return;
    _scrollElapsed += runtime().time().deltaTime;
    // A _smoothTime of zero fails this test and goes straight to the end position, so the division
    // below never sees zero.
    if (_scrollElapsed < _smoothTime) {
        const float t = _scrollElapsed / _smoothTime;
        _contentRoot->SetAnchoredPosition({0, _scrollFrom.y + (_scrollTo.y - _scrollFrom.y) * t});
        return;
    }
    // Written exactly, because the last moving frame stops somewhat short of the target.
    _contentRoot->SetAnchoredPosition(_scrollTo);
    if (_scrollRect) _scrollRect->vertical = true;
    _scrolling = false;
}

// --- popup -------------------------------------------------------------------

void BattlePassPopup::Construct(engine::di::SignalBus& signalBus, BattlePassManager& manager) {
    _signalBus = &signalBus;
    _manager = &manager;
    _subs.Bind(signalBus);
    _subs.Add<Trellan::BattlePassSetUpdateSignal>(this, &BattlePassPopup::UpdateData);
}

void BattlePassPopup::OnDestroy() { _subs.Clear(); }

void BattlePassPopup::OnInit() {
    if (_buttonClose) _buttonClose->onClick.AddListener([this] { Hide(); });
}

void BattlePassPopup::OnShow() {
    // Refreshed on each show because neither this popup nor the content view listens for the
    // key-added signal; keys earned since the last update would otherwise be missing.
    UpdateData();
    if (_contentView) _contentView->UpdateData();
}

void BattlePassPopup::UpdateData() {
    if (!_manager) return;
    if (_keyText) {
        KeysOverPrice(_text, _manager->GetBattlePassKeyCount(), _manager->GetCurrentStep().RequiredKey);
        _keyText->SetText(_text);
    }
    if (_stepText) _stepText->SetText(std::to_string(_manager->GetStepLevel()));
}

void BattlePassPopup::AddKey(int value) {
    _manager->AddKey(value, false);
    // AddKey fires only the key-added signal, which this popup does not follow, so it refreshes
    // itself.
    UpdateData();
}

void BattlePassPopup::NextPassStep() {
    // Moves on without taking keys. NextStep fires no signal, hence the refresh by hand.
    _manager->NextStep();
    UpdateData();
}

// --- pass button -------------------------------------------------------------

void BattlePassShopButton::Construct(engine::di::SignalBus& signalBus, BattlePassManager& manager) {
    _signalBus = &signalBus;
    _manager = &manager;
    _subs.Bind(signalBus);
    _subs.Add<Trellan::BattlePassKeyAddedSignal>(
        [this](const Trellan::BattlePassKeyAddedSignal& s) { UpdateData(s.animate); });
    _subs.Add<Trellan::BattlePassSetUpdateSignal>([this](const Trellan::BattlePassSetUpdateSignal&) { UpdateData(false); });
    if (_button) _button->onClick.AddListener([this] { Open(); });
    UpdateData(false);
}

void BattlePassShopButton::OnDestroy() { _subs.Clear(); }

void BattlePassShopButton::Open() {
    if (_popup) _popup->Show(nullptr);
}

void BattlePassShopButton::SetShown(float keys) {
    _shown = keys;
    const int price = _manager->GetCurrentStep().RequiredKey;
    KeysOverPrice(_text, int(keys), price);
    if (_keyText) _keyText->SetText(_text);
    // The label may pass the price while the bar stops at full: 25 keys at a price of 20 read
    // 25/20 with a fill of 1. A price of zero shows a full bar instead of dividing by it.
    if (_fill) _fill->SetFillAmount(price > 0 ? std::clamp(keys / float(price), 0.f, 1.f) : 1.f);
}

void BattlePassShopButton::UpdateData(bool animate) {
    // Keys credited with the fly-in wait for it to arrive.
    if (animate || !_manager) return;
    // A count still running would write its own number over this one on its next step.
    _count.Kill();
    SetShown(float(_manager->GetBattlePassKeyCount()));
}

void BattlePassShopButton::OnKeysArrived() {
    if (!_manager) return;
    if (_keyArriveEffect) _keyArriveEffect();
    // From the number the label shows to the keys held.
    _counted = _keyText ? float(std::atoi(_keyText->text().c_str())) : _shown;
    _count.Kill();
    // The goal is fixed when the count starts. Floor keeps whole numbers on the label, and the
    // completion step reads the wallet again, so the final number is the one held then.
    _count = Tweens::To<float>([this] { return _counted; },
                               [this](float v) {
                                   _counted = v;
                                   SetShown(std::floor(v));
                               },
                               float(_manager->GetBattlePassKeyCount()), CountSeconds)
                 .SetLink(this)
                 .OnComplete([this] { SetShown(float(_manager->GetBattlePassKeyCount())); });
}

// --- reward popup ------------------------------------------------------------

void BattlePassRewardedPopup::Construct(engine::di::SignalBus& signalBus) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _subs.Add<Trellan::BattlePassRewardClaimedSignal>(this, &BattlePassRewardedPopup::OnRewardClaimed);
}

void BattlePassRewardedPopup::OnDestroy() { _subs.Clear(); }

void BattlePassRewardedPopup::OnInit() {
    if (_tapToContinue) _tapToContinue->onClick.AddListener([this] { TapToContinue(); });
}

void BattlePassRewardedPopup::ClearItems() {
    for (engine::Ref<BattlePassRewardItem>& item : _items)
        if (BattlePassRewardItem* i = item.Get()) {
            // The icons pulse without end, so their tweens are stopped before the objects they
            // move are destroyed.
            Tweens::KillInChildren(i->transform());
            runtime().Destroy(&i->gameObject());
        }
    // Emptied too, or a later claim would count the destroyed items and show nothing.
    _items.clear();
}

void BattlePassRewardedPopup::OnRewardClaimed(const Trellan::BattlePassRewardClaimedSignal& s) {
    // Holds two items at most, one for each reward of a step; a further claim is ignored until the
    // list is emptied.
    if (_items.size() > 1 || !s.Button || !_templates || !_templates->RewardItem || !_itemParent) return;
    // The first claim of a pair clears old items and opens the popup. The second finds the flag
    // set and only adds its item beside the first.
    if (!_isPopupShowed) {
        ClearItems();
        Show([this] { _isPopupShowed = false; });
        _isPopupShowed = true;
    }
    BattlePassRewardItem* item = _templates->RewardItem(*_itemParent);
    const BattlePassItemResource* res = s.Button->Resource();
    if (item->_nameText) item->_nameText->SetText(res ? res->Title : BattlePassItemTypeName(s.Button->Item().Type));
    if (item->_valueText) item->_valueText->SetText(FormatItemValue(res ? res->Format : "{0}", s.Button->Item().Value));
    if (item->_icon) {
        item->_icon->gameObject().SetActive(res && !res->Icon.empty());
        if (res && _templates->Icon) item->_icon->sprite = _templates->Icon(res->Icon);
        // The template's own size is kept before the icon is shrunk to nothing, since Animate
        // grows it back to that size.
        item->_iconScale = item->_icon->transform().localScale();
        item->_icon->transform().SetLocalScale(Vector3(0));
    }
    // Added before Animate, which counts the list to tell the first item from the second.
    _items.emplace_back(item);
    Animate(*item);
}

void BattlePassRewardedPopup::Animate(BattlePassRewardItem& item) {
    if (!item._icon) return;
    engine::Transform* icon = &item._icon->transform();
    const Vector3 size = item._iconScale;
    // Grows past the full size and settles, then swings between full size and 1.05 times it until
    // ClearItems stops it.
    auto grow = [icon, size] {
        Tweens::Scale(*icon, size, GrowSeconds).SetEase(engine::Ease::OutBack).OnComplete([icon, size] {
            Tweens::Scale(*icon, size * 1.05f, 1.f).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
        });
    };
    // The first item grows at once and the second after SecondDelay, so the two appear in turn.
    // The wait runs on real time, not game time.
    if (_items.size() < 2) grow();
    else engine::Async::Delay(&item, SecondDelay, grow, engine::TimeKind::Realtime);
}

void BattlePassRewardedPopup::TapToContinue() {
    ClearItems();
    Hide();
}

// --- shake -------------------------------------------------------------------

void BattlePassShakeAnimation::Awake() { _startScale = transform().localScale(); }

void BattlePassShakeAnimation::OnEnable() {
    _tween.Kill();
    engine::Transform& t = transform();
    auto& random = runtime().Service<engine::Random>();
    // Drawn once for each enable and kept for all its loops, so several shaking objects tend to
    // drift out of step.
    const float pause = random.Range(minDelay, maxDelay);
    Vector3 squeezed = _startScale;
    squeezed.x -= _scaleXValue;
    // Squeeze, release, tilt each way, straighten, wait. Yoyo plays each second round backwards,
    // so the waits of two neighbouring rounds meet: a pause of 2 seconds rests for 4.
    _tween = Tweens::NewSequence()
                 .Append(Tweens::Scale(t, squeezed, _scaleSpeed).SetEase(engine::Ease::InOutBack))
                 .Append(Tweens::Scale(t, _startScale, _scaleSpeed).SetEase(engine::Ease::InOutBack))
                 .Append(Tweens::LocalRotate(t, {0, 0, targetZRotation}, easeDuration))
                 .Append(Tweens::LocalRotate(t, {0, 0, -targetZRotation}, easeDuration))
                 .Append(Tweens::LocalRotate(t, {0, 0, 0}, easeDuration))
                 .AppendInterval(pause)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetLink(this);
}

void BattlePassShakeAnimation::OnDisable() { _tween.Kill(); }

} // namespace Game
