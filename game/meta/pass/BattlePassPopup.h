#pragma once
// The pass popup: the whole ladder as a vertical scroll list of steps (a Free and a
// Paid button per row), a progress bar with one numbered dot per step, the keys
// against the current price and the step number; the pass button that opens it; the
// small popup listing what a claim granted; and the shake of the pass button.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/Tween.h"
#include "game/meta/pass/BattlePassButton.h"
#include "kit/shell/Signals.h"
#include "kit/ui/Popups.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
} // namespace engine::ui

namespace Game {

class BattlePassManager;
class BattlePassPopup;

// Built by the popup's builder: what a row, a dot and a reward item look like.
struct PassTemplates {
    std::function<class BattlePassContentItem*(engine::ui::RectTransform& parent)> Row;
    std::function<class BattlePassProgressBarDot*(engine::ui::RectTransform& parent)> Dot;
    std::function<class BattlePassRewardItem*(engine::ui::RectTransform& parent)> RewardItem;
    // The sprite of an icon name of the display data.
    std::function<engine::SpriteHandle(const std::string& icon)> Icon;
};

// One row: one step.
class BattlePassContentItem : public engine::Component {
public:
    // Set on the object.
    BattlePassButton* _buttonFree = nullptr;
    BattlePassButton* _buttonPaid = nullptr;
    engine::ui::Image* _background = nullptr;
    engine::Color _defaultSprite;
    engine::Color _selectedSprite;

    std::function<void(BattlePassButton&, bool isCheckNextStep)> OnFreeClick;
    std::function<void(BattlePassButton&, bool isCheckNextStep)> OnPaidClick;

    void Init(BattlePassManager& manager, const PassTemplates& templates) {
        _manager = &manager;
        _templates = &templates;
    }
    void SetData(int stepIndex, const BattlePassStep& step);
    void SetState(BattlePassButtonStateType state);
    BattlePassButtonStateType State() const { return _buttonFree ? _buttonFree->Type() : BattlePassButtonStateType::Default; }
    void SetSelected(bool selected);

private:
    void ButtonClicked(BattlePassButton& button);
    BattlePassManager* _manager = nullptr;
    const PassTemplates* _templates = nullptr;
};

class BattlePassProgressBarDot : public engine::Component {
public:
    enum class BattlePassProgressBarDotType : int { Default = 0, Claimed = 1 };

    engine::ui::Image* _background = nullptr;
    engine::ui::Text* _numberText = nullptr;
    engine::Color _defaultSprite;
    engine::Color _claimedSprite;

    void SetIndex(int index) {
        _index = index;
        _stateSet = false;
    }
    int Index() const { return _index; }
    void SetState(BattlePassProgressBarDotType state);
    BattlePassProgressBarDotType State() const { return _state; }

private:
    int _index = 0;
    BattlePassProgressBarDotType _state = BattlePassProgressBarDotType::Default;
    bool _stateSet = false;
};

class BattlePassProgressBar : public engine::Component {
public:
    static constexpr float SliderSeconds = 0.3f;

    engine::ui::Slider* _slider = nullptr;
    engine::ui::RectTransform* _dotParent = nullptr;

    float StartHeight = 0, ItemHeight = 0, ContentHeight = 0;

    void Init(float startHeight, float itemHeight, int steps);
    void CreateDots(const PassTemplates& templates, int count);
    void UpdateBar(int currentIndex);
    const std::vector<BattlePassProgressBarDot*>& Dots() const { return _dots; }
    float TargetValue(int currentIndex) const;

private:
    std::vector<BattlePassProgressBarDot*> _dots;
    engine::TweenHandle _tween;
};

class BattlePassPopupContentView : public engine::Component {
public:
    // Set on the object.
    engine::ui::ScrollRect* _scrollRect = nullptr;
    engine::ui::RectTransform* _contentRoot = nullptr;
    engine::ui::RectTransform* _startContentRT = nullptr; // the block above the rows
    float _rowHeight = 220;
    BattlePassProgressBar* _progressBar = nullptr;
    const PassTemplates* _templates = nullptr;
    float _smoothTime = 0.3f;

    void Construct(engine::di::SignalBus& signalBus, BattlePassManager& manager);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Row states, the progress bar and the selection of the current step.
    void UpdateData();
    void UpdateContentStates();
    void SelectItem(int k);
    // The content position that shows row k (vertical: distance scrolled from the top).
    engine::Vector2 TargetFor(int k) const;

    const std::vector<BattlePassContentItem*>& Rows() const { return _createdContents; }
    bool IsScrolling() const { return _scrolling; }

private:
    void Build();
    void OnClaim(BattlePassButton& button, bool isCheckNextStep);

    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    BattlePassManager* _manager = nullptr;
    std::vector<BattlePassContentItem*> _createdContents;
    bool _built = false;
    bool _scrolling = false;
    float _scrollElapsed = 0;
    engine::Vector2 _scrollFrom{0}, _scrollTo{0};
};

class BattlePassPopup : public Trellan::IPopup {
public:
    engine::ui::Button* _buttonClose = nullptr;
    engine::ui::Text* _keyText = nullptr;
    engine::ui::Text* _stepText = nullptr;
    BattlePassPopupContentView* _contentView = nullptr;

    void Construct(engine::di::SignalBus& signalBus, BattlePassManager& manager);
    void OnDestroy() override;
    void OnEnable() override { UpdateData(); }

    void UpdateData();
    // For tooling: keys without the fly-in, and one step on.
    void AddKey(int value);
    void NextPassStep();

protected:
    void OnInit() override;
    void OnShow() override;

private:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    BattlePassManager* _manager = nullptr;
    std::string _text;
};

// The pass button of the start screen: keys held against the current price, with a
// fill; it counts up when the key fly-in arrives.
class BattlePassShopButton : public engine::Component {
public:
    static constexpr float CountSeconds = 1.f;

    engine::ui::Button* _button = nullptr;
    BattlePassPopup* _popup = nullptr;
    engine::ui::Image* _fill = nullptr;
    engine::ui::Text* _keyText = nullptr;
    engine::ui::RectTransform* _keyIcon = nullptr; // where the fly-in lands
    std::function<void()> _keyArriveEffect;

    void Construct(engine::di::SignalBus& signalBus, BattlePassManager& manager);
    void OnDestroy() override;

    void UpdateData(bool animate);
    void OnKeysArrived();
    void Open();

private:
    void SetShown(float keys);
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    BattlePassManager* _manager = nullptr;
    engine::TweenHandle _count;
    float _shown = 0;
    float _counted = 0; // the count-up's own value; the label shows it floored
    std::string _text;
};

class BattlePassRewardItem : public engine::Component {
public:
    engine::ui::Text* _nameText = nullptr;
    engine::ui::Text* _valueText = nullptr;
    engine::ui::Image* _icon = nullptr;
    engine::Vector3 _iconScale{1};
};

// Lists what a claim granted, at most two items; tap to continue.
class BattlePassRewardedPopup : public Trellan::IPopup {
public:
    static constexpr float GrowSeconds = 0.325f;
    static constexpr float SecondDelay = 0.4f;

    engine::ui::Button* _tapToContinue = nullptr;
    engine::ui::RectTransform* _itemParent = nullptr;
    const PassTemplates* _templates = nullptr;

    void Construct(engine::di::SignalBus& signalBus);
    void OnDestroy() override;

    void OnRewardClaimed(const Trellan::BattlePassRewardClaimedSignal& s);
    void TapToContinue();
    size_t ItemCount() const { return _items.size(); }
    bool IsPopupShowed() const { return _isPopupShowed; }
    const std::vector<engine::Ref<BattlePassRewardItem>>& Items() const { return _items; }

protected:
    void OnInit() override;

private:
    void Animate(BattlePassRewardItem& item);
    void ClearItems();
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    std::vector<engine::Ref<BattlePassRewardItem>> _items;
    bool _isPopupShowed = false;
};

// A decoration: squeeze and wobble, then a random pause, for ever while enabled.
class BattlePassShakeAnimation : public engine::Component {
public:
    float _scaleXValue = 0.12f;
    float _scaleSpeed = 0.18f;
    float targetZRotation = 10;
    float easeDuration = 0.5f;
    float minDelay = 1;
    float maxDelay = 2;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vector3 _startScale{1};
    engine::TweenHandle _tween;
};

} // namespace Game
