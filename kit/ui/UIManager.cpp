/*
 * Maps game signals to the panels on screen and lets one signal hide the whole canvas.
 * BindUIManager binds the canvas and strip found in the active scene; UIManager's Initialize then
 * subscribes and opens the start panel. Later game signals go through Switch, which starts from
 * all panels closed, so the current panel needs no tracking. The settings signals go to the strip
 * and leave the panels alone.
 */
#include "kit/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "kit/shell/Signals.h"
#include "kit/ui/Popups.h"

namespace Trellan {

using engine::di::SignalBus;

void UICanvasMain::Construct(SignalBus& signalBus) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _subs.Add<SRUIToggleSignal>(this, &UICanvasMain::OnUIToggle);
    // The group is found or made along with the subscription, so it is there for the first toggle
    // signal.
    _canvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = gameObject().AddComponent<engine::ui::CanvasGroup>();
}

void UICanvasMain::Awake() {
    _canvas = gameObject().GetComponent<engine::ui::Canvas>();
    _canvasScaler = gameObject().GetComponent<engine::ui::CanvasScaler>();
    UpdateRatio();
}

void UICanvasMain::OnDestroy() { _subs.Clear(); }

void UICanvasMain::UpdateRatio() {
    if (!_canvasScaler) return;
    // 1080 by 1920 gives 0.5625, under the default threshold of 0.6, so _ratioDefault applies;
    // 1536 by 2048 gives 0.75 and takes _ratioTablet.
    const float ratio = float(engine::Screen::width()) / float(engine::Screen::height());
    _canvasScaler->matchWidthOrHeight = ratio >= _ratioThreshold ? _ratioTablet : _ratioDefault;
}

// Works through the group, so the objects stay active while unseen. The first signal hides, as the
// state starts true.
void UICanvasMain::OnUIToggle() {
    _toggleState = !_toggleState;
    if (!_canvasGroup) return;
    _canvasGroup->alpha = _toggleState ? 1.f : 0.f;
    _canvasGroup->interactable = _toggleState;
    _canvasGroup->blocksRaycasts = _toggleState;
}

void UIManager::Construct(SignalBus& signalBus, UICanvasMain& uiCanvasMain, UISettings& uiSettings) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _uiCanvasMain = &uiCanvasMain;
    _uiSettings = &uiSettings;
}

void UIManager::Initialize() {
    _subs.Add<OnButtonStartClickedSignal>(this, &UIManager::OnButtonStartClicked);
    _subs.Add<OnButtonSettingsOpenSignal>(this, &UIManager::OnButtonSettingsOpen);
    _subs.Add<OnButtonSettingsCloseSignal>(this, &UIManager::OnButtonSettingsClose);
    _subs.Add<OnLevelCreatedSignal>(this, &UIManager::OnGameStart);
    _subs.Add<OnLevelFailedSignal>(this, &UIManager::OnGameFailed);
    _subs.Add<OnLevelCompletedSignal>(this, &UIManager::OnGameCompleted);
    _subs.Add<OnCalendarGameCompletedSignal>(this, &UIManager::OnCalendarGameCompleted);
    GameStartFirst();
}

void UIManager::Dispose() { _subs.Clear(); }

void UIManager::OnButtonSettingsOpen() { _uiSettings->Open(); }
void UIManager::OnButtonSettingsClose() { _uiSettings->Close(); }

// Entries without a panel are skipped. The result points into the canvas's own list, so it holds
// only while that list is unchanged.
const UI* UIManager::Find(UIType type) const {
    for (const UI& ui : _uiCanvasMain->UIList())
        if (ui.UIType == type && ui.UIPanel) return &ui;
    return nullptr;
}

void UIManager::CloseAll() {
    for (const UI& ui : _uiCanvasMain->UIList())
        if (ui.UIPanel) ui.UIPanel->Close(0, 0);
}

const UI* UIManager::Open(UIType uiType, float duration, float delay) {
    const UI* ui = Find(uiType);
    if (!ui) {
        engine::Log::Error("UIManager: the main canvas has no panel of type ", int(uiType));
        return nullptr;
    }
    ui->UIPanel->gameObject().SetActive(true);
    ui->UIPanel->Open(duration, delay);
    return ui;
}

// Unlike Open, passes over a missing panel without logging.
void UIManager::Close(UIType uiType, float duration, float delay) {
    if (const UI* ui = Find(uiType)) ui->UIPanel->Close(duration, delay);
}

// The header is closed and reopened as well. When a run fails, it opens with duration 0 and the
// failed panel with 0.2. A missing panel is logged and leaves only the header opened.
void UIManager::Switch(float headerDuration, UIType panel, float panelDuration) {
    CloseAll();
    Open(UIType::HeaderPanel, headerDuration, 0);
    Open(panel, panelDuration, 0);
}

void BindUIManager(engine::di::Container& c) {
    engine::Scene* scene = c.Resolve<engine::Runtime>().activeScene();
    if (scene) {
        if (auto* canvas = scene->FindObjectOfType<UICanvasMain>(true)) c.BindInstance(*canvas);
        if (auto* settings = scene->FindObjectOfType<UISettings>(true)) c.BindInstance(*settings);
        if (auto* popup = scene->FindObjectOfType<SettingsPopup>(true)) c.BindInstance(*popup);
    }
    // UIManager::Construct takes both, so it is not bound unless both are there. The popup is not
    // among its arguments and is not tested here.
    if (!c.HasBinding<UICanvasMain>() || !c.HasBinding<UISettings>()) {
        engine::Log::Error("UIManager: the game scene has no main canvas; no panels will open");
        return;
    }
    c.BindInterfacesAndSelfTo<UIManager>().NonLazy();
}

} // namespace Trellan
