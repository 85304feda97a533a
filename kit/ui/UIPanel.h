#pragma once
// Full-screen panels of the main canvas. Each fades in and out through the canvas
// group on its object, in real time, with four hooks around opening and closing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "kit/ui/ActionChainer.h"

namespace engine::ui {
class Button;
class CanvasGroup;
} // namespace engine::ui

namespace Trellan {

class IAdvertisement;
class HapticManager;
class SoundManager;
struct GameSettingData;

enum class UIType : int { StartPanel = 0, HeaderPanel = 1, GamePanel = 2, CompletedPanel = 3, FailedPanel = 4,
                          CalendarPanel = 5 };

class UIPanel;
struct UI {
    Trellan::UIType UIType = Trellan::UIType::StartPanel;
    Trellan::UIPanel* UIPanel = nullptr;
};

class UIPanel : public engine::Component {
public:
    void Awake() override { canvasGroup(); }
    void OnEnable() override;

    // BeforeOpen; after `delay` real seconds the alpha fades to 1 over `duration`
    // and AfterOpen runs as the fade starts.
    void Open(float duration, float delay);
    // BeforeClose; with no delay and no duration the object goes inactive at once
    // and AfterClose runs. Otherwise AfterClose runs when the delay ends and the
    // object goes inactive when the fade to 0 ends.
    void Close(float duration, float delay);

    virtual void BeforeOpen() {}
    virtual void AfterOpen() {}
    virtual void BeforeClose() {}
    virtual void AfterClose() {}

    engine::ui::CanvasGroup* canvasGroup();

private:
    void StartOpenFade(float duration);
    void StartCloseFade(float duration);

    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    // The delayed call or fade of the latest Open or Close; a newer one replaces it,
    // so an old close fade never hides a panel opened again.
    engine::TweenHandle _transition;
};

// Marks the header panel.
class UIHeader : public engine::Component {};

// Waits for the start tap anywhere on the panel.
class UIStart : public UIPanel, public engine::ui::IPointerClickHandler {
public:
    void Construct(engine::di::SignalBus& signalBus) { _signalBus = &signalBus; }
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void Tap();

private:
    engine::di::SignalBus* _signalBus = nullptr;
};

// The in-run panel: shows the in-run widgets that later features hang on it.
class UIGame : public UIPanel {
public:
    std::vector<engine::GameObject*> _shownOnOpen;
    void BeforeOpen() override;
};

class UICompleted : public UIPanel {
public:
    using Step = std::function<void(std::function<void()> next)>;

    // Set on the object.
    engine::ui::Button* _buttonNext = nullptr;
    engine::Transform* _headerTransform = nullptr;

    void Construct(engine::di::SignalBus& signalBus, IAdvertisement& advertisement, SoundManager& soundManager,
                   HapticManager& hapticManager, GameSettingData& gameSettingData);

    // The level-end screens, run in the order added before the final panel; each
    // calls its continuation when it is done.
    void AddLevelEndStep(Step step) { _levelEndSteps.push_back(std::move(step)); }
    // Run as the final panel shows, after every step (the upgrade row shows there).
    void AddFinalPanelListener(std::function<void()> listener) { _onFinalPanel.push_back(std::move(listener)); }

    void BeforeOpen() override;
    void AfterOpen() override;
    void AfterClose() override;
    void ShowFinalPanel();
    void OnNextClick();

    bool finalPanelShown() const { return _finalShown; }

private:
    void HideNextButton();

    engine::Vector3 _headerStartScale{1};
    engine::di::SignalBus* _signalBus = nullptr;
    IAdvertisement* _advertisement = nullptr;
    SoundManager* _soundManager = nullptr;
    HapticManager* _hapticManager = nullptr;
    GameSettingData* _gameSettingData = nullptr;
    std::vector<Step> _levelEndSteps;
    std::shared_ptr<ActionChainer::Queue> _levelEndQueue; // made with the panel, reused each opening
    std::vector<std::function<void()>> _onFinalPanel;
    engine::TweenHandle _breath;
    bool _finalShown = false;
    bool _nextRequested = false;
};

class UIFailed : public UIPanel {
public:
    engine::ui::Button* _buttonRetry = nullptr;

    void Construct(engine::di::SignalBus& signalBus, SoundManager& soundManager, HapticManager& hapticManager,
                   GameSettingData& gameSettingData);
    void BeforeOpen() override { _retryRequested = false; }
    void OnRetryClick();

private:
    engine::di::SignalBus* _signalBus = nullptr;
    SoundManager* _soundManager = nullptr;
    HapticManager* _hapticManager = nullptr;
    GameSettingData* _gameSettingData = nullptr;
    bool _retryRequested = false;
};

} // namespace Trellan
