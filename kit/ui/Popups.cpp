/*
 * Shows and fades popups, flips saved switches, resizes the settings strip and answers the
 * confetti signal. Set-up sits behind once-only flags, so whichever entry point comes first
 * performs it and later ones add no second listener. A switch click saves the new value, plays the
 * click feedback, then fires its signal. A newer show, hide, open or close cancels the tween in
 * progress; the strip's staggered toggles are stopped by a counter instead.
 */
#include "kit/ui/Popups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "kit/feedback/SoundManager.h"
#include "kit/shell/GameSettingData.h"
#include "kit/shell/SDKSettingData.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/Application.h"

namespace Trellan {

using engine::Tweens;

// --- popup -------------------------------------------------------------------

void IPopup::Init() {
    // Awake, Show and FadeOut all come here, so a popup shown before its Awake still has its
    // canvas group and listeners.
    if (_isInit) return;
    canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject().AddComponent<engine::ui::CanvasGroup>();
    OnInit();
    _isInit = true;
}

void IPopup::Show(std::function<void()> onHide) {
    Init();
    // A hide still fading belongs to the previous showing: it must neither hide
    // this one nor run the previous on-hide action.
    _fade.Kill();
    // Replaced even by an empty function, so a showing without an action drops the one left from
    // before.
    _onHide = std::move(onHide);
    gameObject().SetActive(true);
    canvasGroup->alpha = 1;
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
    OnShow();
}

void IPopup::Hide() { FadeOut(true); }
void IPopup::HideAlpha() { FadeOut(false); }

// Input stops at once, while the on-hide action waits for the fade to end. A second hide during
// the fade restarts the half second with its own deactivate choice; the action is still pending
// and runs once.
void IPopup::FadeOut(bool deactivate) {
    Init();
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    _fade.Kill();
    _fade = Tweens::Fade(*canvasGroup, 0.f, HideSeconds).SetLink(this).OnComplete([this, deactivate] {
        _fade = {};
        // Done before the action, so a Show called from it leaves the object active.
        if (deactivate) gameObject().SetActive(false);
        // Taken out first: the action may show this popup again with a new one.
        std::function<void()> action = std::move(_onHide);
        _onHide = nullptr;
        if (action) action();
        OnHide();
    });
}

// --- toggles -----------------------------------------------------------------

void UIToggle::Construct(SaveManager& saveManager, GameSettingData& gameSettingData, HapticManager& hapticManager,
                         SoundManager& soundManager) {
    _saveManager = &saveManager;
    _gameSettingData = &gameSettingData;
    _hapticManager = &hapticManager;
    _soundManager = &soundManager;
}

void UIToggle::Init() {
    if (_initDone) return;
    _initDone = true;
    _button = gameObject().GetComponent<engine::ui::Button>();
    if (_button) _button->onClick.AddListener([this] { Clicked(); });
    else engine::Log::Error("UIToggle '", gameObject().name(), "' has no button");
    LoadData();
}

// Writes the loaded value straight back through ChangeState, so a key with nothing saved ends up
// stored as on.
void UIToggle::LoadData() { ChangeState(GetToggleState()); }

bool UIToggle::GetToggleState() {
    if (_saveManager) _toggleButtonState = _saveManager->Load<bool>(_key, true);
    return _toggleButtonState;
}

// Sets the picture and the saved value but not _toggleButtonState: GetToggleState has already set
// it for LoadData, and Clicked flips it afterwards.
void UIToggle::ChangeState(bool state) {
    if (auto* image = gameObject().GetComponent<engine::ui::Image>()) image->sprite = state ? OnToggleImage : OffToggleImage;
    if (_saveManager) _saveManager->Save(_key, state);
}

void UIToggle::Clicked() {
    ChangeState(!_toggleButtonState);
    _toggleButtonState = !_toggleButtonState;
    PlayInteraction();
    OnClicked();
}

void UIToggle::PlayInteraction() {
    PlayButtonInteraction(_soundManager, _hapticManager, _gameSettingData);
}

void UIToggleSound::OnClicked() {
    if (_signalBus) _signalBus->Fire<OnButtonSoundClickedSignal>();
}
void UIToggleMusic::OnClicked() {
    if (_signalBus) _signalBus->Fire<OnButtonMusicClickedSignal>();
}
void UIToggleHaptic::OnClicked() {
    if (_signalBus) _signalBus->Fire<OnButtonHapticClickedSignal>();
}

// --- settings popup ----------------------------------------------------------

void SettingsPopup::OnInit() {
    if (_buttonClose) _buttonClose->onClick.AddListener([this] { CloseClicked(); });
    if (_buttonPrivacy) _buttonPrivacy->onClick.AddListener([this] { PrivacyClicked(); });
}

void SettingsPopup::PrivacyClicked() {
    if (!_sdkSettingData || _sdkSettingData->PrivacyUrl.empty()) {
        engine::Log::Warning("SettingsPopup: no privacy address is set");
        return;
    }
    Application::OpenURL(_sdkSettingData->PrivacyUrl);
}

// --- settings strip ----------------------------------------------------------

void UISettings::Construct(GameSettingData& gameSettingData, engine::di::SignalBus& signalBus,
                           SettingsPopup& settingsPopup) {
    _gameSettingData = &gameSettingData;
    _signalBus = &signalBus;
    _settingsPopup = &settingsPopup;
}

void UISettings::Init() {
    if (_initDone) return;
    _initDone = true;
    _bg = gameObject().GetComponentInChildren<engine::ui::Image>(true);
    // Measured once, before a tween has touched it: this is the height Close returns to, 0 without
    // a background.
    _bgStartRectHeight = _bgCurrentHeight = _bg && _bg->rectTransform() ? _bg->rectTransform()->rect().height : 0.f;
    if (_uiButtonSettings) _uiButtonSettings->onClick.AddListener([this] { SettingOnClicked(); });
    LoadData();
}

void UISettings::LoadData() {
    _uiToggles.clear();
    gameObject().GetComponentsInChildren<UIToggle>(_uiToggles, true);
}

void UISettings::SettingOnClicked() {
    if (_settingsPopup) _settingsPopup->Show(nullptr);
}

void UISettings::SetBgHeight(float h) {
    _bgCurrentHeight = h;
    if (_bg && _bg->rectTransform()) _bg->rectTransform()->SetSizeWithCurrentAnchors(1, h);
}

float UISettings::backgroundHeight() const { return _bgCurrentHeight; }

// Opens one toggle every 0.1 real seconds while its number is still current. Three toggles open at
// 0, 0.1 and 0.2 s; a Close at 0.15 s raises _openRoutine, so the check at 0.2 s ends the routine
// before the third.
engine::Task UISettings::OpenToggleButton() {
    const uint64_t routine = _openRoutine;
    for (size_t i = 0; i < _uiToggles.size(); ++i) {
        if (routine != _openRoutine) co_return;
        _uiToggles[i]->Open();
        co_await engine::Async::RealSeconds(0.1f);
    }
}

// Starts from the height reached so far: reopening during a close, at 200 say, grows 200 to 425 in
// the same 0.15 s. The toggles wait for that growth to end, so a Close before then kills the tween
// and they are not opened.
void UISettings::Open() {
    Init();
    _bgTween.Kill();
    _bgTween = Tweens::To<float>([this] { return _bgCurrentHeight; }, [this](float h) { SetBgHeight(h); }, OpenHeight,
                                 0.15f)
                   .SetLink(this)
                   .OnComplete([this] {
                       // Raised before the routine starts, so the new one copies the fresh number
                       // and an older one still waiting ends.
                       ++_openRoutine;
                       engine::Async::Run(this, OpenToggleButton());
                   });
}

void UISettings::Close() {
    Init();
    _bgTween.Kill();
    // Raised before the toggles close, so a waiting routine cannot open one again.
    ++_openRoutine;
    for (UIToggle* t : _uiToggles) t->Close();
    _bgTween = Tweens::To<float>([this] { return _bgCurrentHeight; }, [this](float h) { SetBgHeight(h); },
                                 _bgStartRectHeight, 0.15f)
                   .SetLink(this);
}

// --- confetti ----------------------------------------------------------------

void ConfettiScript::Construct(engine::di::SignalBus& signalBus) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _subs.Add<PlayConfettiSignal>(this, &ConfettiScript::ConfettiFired);
}

void ConfettiScript::OnDestroy() { _subs.Clear(); }

void ConfettiScript::ConfettiFired() {
    // Counted even when no particle action is set.
    ++_bursts;
    if (_particle) _particle();
}

} // namespace Trellan
