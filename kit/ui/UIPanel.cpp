/*
 * Fades full-screen panels in and out through the alpha of their canvas group and passes the
 * player's taps on as signals. Open and Close call the hooks that concrete panels override; when
 * there is a fade, AfterOpen and AfterClose run as it starts, not as it ends. A single transition
 * handle holds the current delayed call or fade, so a new request first kills the old one. The
 * completed panel runs its level-end steps from AfterOpen and reveals the header and next button
 * once that chain finishes. Open does not activate the object; the caller has to.
 */
#include "kit/ui/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "kit/common/TweenExtensions.h"
#include "kit/services/IAdvertisement.h"
#include "kit/shell/Signals.h"
#include "kit/ui/ActionChainer.h"
#include "kit/feedback/SoundManager.h"

namespace Trellan {

using engine::Tweens;
using engine::ui::CanvasGroup;

// Looked up on first use and added if the object has none, so the code here dereferences the
// result without a check.
engine::ui::CanvasGroup* UIPanel::canvasGroup() {
    if (!_canvasGroup) {
        _canvasGroup = gameObject().GetComponent<CanvasGroup>();
        if (!_canvasGroup) _canvasGroup = gameObject().AddComponent<CanvasGroup>();
    }
    return _canvasGroup;
}

// A close without a fade leaves alpha at 1. Resetting it on each activation keeps a panel from
// showing at full strength before Open's delay is over.
void UIPanel::OnEnable() { canvasGroup()->alpha = 0; }

void UIPanel::Open(float duration, float delay) {
    BeforeOpen();
    _transition.Kill();
    if (delay <= 0) {
        StartOpenFade(duration);
        return;
    }
    // The lambda holds a raw this, so the call is linked to the panel. Unscaled time lets it run
    // out even when the time scale is 0.
    _transition = Tweens::DelayedCall(delay, [this, duration] { StartOpenFade(duration); }, /*unscaled=*/true)
                      .SetLink(this);
}

void UIPanel::StartOpenFade(float duration) {
    CanvasGroup* group = canvasGroup();
    if (duration <= 0) {
        group->alpha = 1;
        _transition = {};
    } else {
        _transition = Tweens::Fade(*group, 1.f, duration).SetUpdate(true).SetLink(this);
    }
    AfterOpen();
}

// The order of the last steps depends on the arguments. With neither delay nor duration the object
// is already inactive when AfterClose runs; otherwise it is still active. Close(0.3, 1) runs
// AfterClose at 1 s and deactivates the object at about 1.3 s.
void UIPanel::Close(float duration, float delay) {
    BeforeClose();
    _transition.Kill();
    if (delay <= 0 && duration <= 0) {
        gameObject().SetActive(false);
        AfterClose();
        return;
    }
    if (delay <= 0) {
        AfterClose();
        StartCloseFade(duration);
        return;
    }
    _transition = Tweens::DelayedCall(
                      delay,
                      [this, duration] {
                          AfterClose();
                          StartCloseFade(duration);
                      },
                      /*unscaled=*/true)
                      .SetLink(this);
}

void UIPanel::StartCloseFade(float duration) {
    if (duration <= 0) {
        _transition = {};
        gameObject().SetActive(false);
        return;
    }
    _transition = Tweens::Fade(*canvasGroup(), 0.f, duration)
                      .SetUpdate(true)
                      .SetLink(this)
                      .OnComplete([this] { gameObject().SetActive(false); });
}

// --- start -------------------------------------------------------------------

void UIStart::OnPointerClick(engine::ui::PointerEventData& e) {
    // The left button, or the first finger down.
    if (e.primary && e.button == 0) Tap();
}

void UIStart::Tap() {
    if (_signalBus) _signalBus->Fire<OnButtonStartClickedSignal>();
}

// --- in run ------------------------------------------------------------------

void UIGame::BeforeOpen() {
    for (engine::GameObject* go : _shownOnOpen)
        if (go) go->SetActive(true);
}

// --- completed ---------------------------------------------------------------

void UICompleted::Construct(engine::di::SignalBus& signalBus, IAdvertisement& advertisement, SoundManager& soundManager,
                            HapticManager& hapticManager, GameSettingData& gameSettingData) {
    _signalBus = &signalBus;
    _advertisement = &advertisement;
    _soundManager = &soundManager;
    _hapticManager = &hapticManager;
    _gameSettingData = &gameSettingData;
    if (_buttonNext) _buttonNext->onClick.AddListener([this] { OnNextClick(); });
    // Has to be read before the first BeforeOpen, which sets the scale to zero; read after it, the
    // header would grow from zero to zero.
    if (_headerTransform) _headerStartScale = _headerTransform->localScale();
    ActionChainer::Over(_levelEndQueue); // the level's end opens this in play
}

void UICompleted::HideNextButton() {
    _breath.Kill();
    if (!_buttonNext) return;
    // Running scale tweens are stopped before the scale is set, or they would write over the zero.
    Tweens::Kill(&_buttonNext->transform());
    _buttonNext->transform().SetLocalScale(engine::Vector3(0));
    _buttonNext->interactable = false;
}

void UICompleted::BeforeOpen() {
    _finalShown = false;
    _nextRequested = false;
    HideNextButton();
    if (_headerTransform) _headerTransform->SetLocalScale(engine::Vector3(0));
}

void UICompleted::AfterOpen() {
    // Steps may finish long after this returns, so the callback holds a Ref and does nothing if
    // the panel is gone by then.
    ActionChainer chain = ActionChainer::Over(_levelEndQueue).OnFinish([self = engine::Ref<UICompleted>(this)] {
        if (UICompleted* panel = self.Get()) panel->ShowFinalPanel();
    });
    for (const Step& step : _levelEndSteps) chain.Add(step);
    chain.Start();
}

void UICompleted::ShowFinalPanel() {
    // Set before the listeners run, so finalPanelShown() is already true inside them.
    _finalShown = true;
    for (const auto& listener : _onFinalPanel) listener();
    if (_headerTransform)
        Tweens::Scale(*_headerTransform, _headerStartScale, 0.5f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    if (!_buttonNext) return;
    engine::Transform* button = &_buttonNext->transform();
    // Breathing starts when the growth completes, so the two tweens don't drive the button
    // together. The button takes taps from the start of the growth, not its end.
    Tweens::Scale(*button, 1.f, 0.5f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete([this, button] { _breath = TweenExtensions::DOBreath(*button, 0.05f, 1.f).SetUpdate(true); });
    _buttonNext->interactable = true;
}

// Runs as a close fade starts, so the button can't be tapped while the panel fades out.
void UICompleted::AfterClose() { HideNextButton(); }

void UICompleted::OnNextClick() {
    // One request per opening: a second tap before the panel closes would skip a level.
    if (_nextRequested) return;
    _nextRequested = true;
    if (_buttonNext) _buttonNext->interactable = false;
    PlayButtonInteraction(_soundManager, _hapticManager, _gameSettingData);
    // Captures the bus rather than the panel, since an interstitial may end much later.
    auto fire = [bus = _signalBus] {
        if (bus) bus->Fire<OnNextLevelButtonClickedSignal>();
    };
    if (_advertisement && _advertisement->IsInterstitialReady()) {
        // The flag is shared by all copies of the callback, so the signal goes out once even if
        // the callback is called again.
        _advertisement->ShowInterstitial(
            [fire, done = std::make_shared<bool>(false)] {
                if (*done) return;
                *done = true;
                fire();
            },
            "level_completed");
    } else {
        fire();
    }
}

// --- failed ------------------------------------------------------------------

void UIFailed::Construct(engine::di::SignalBus& signalBus, SoundManager& soundManager, HapticManager& hapticManager,
                         GameSettingData& gameSettingData) {
    _signalBus = &signalBus;
    _soundManager = &soundManager;
    _hapticManager = &hapticManager;
    _gameSettingData = &gameSettingData;
    if (_buttonRetry) _buttonRetry->onClick.AddListener([this] { OnRetryClick(); });
}

void UIFailed::OnRetryClick() {
    // Only the first tap counts until BeforeOpen clears the flag.
    if (_retryRequested) return;
    _retryRequested = true;
    PlayButtonInteraction(_soundManager, _hapticManager, _gameSettingData);
    if (_signalBus) _signalBus->Fire<OnRetryLevelButtonClickedSignal>();
}

} // namespace Trellan
