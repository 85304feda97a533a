#pragma once
// The game scene's screen UI: the main canvas with its panel list, and the
// UIManager that switches panels on the game's signals. Every switch closes all
// panels, then opens the header and one panel.
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/ui/UIPanel.h"

namespace engine::ui {
class Canvas;
class CanvasScaler;
class CanvasGroup;
} // namespace engine::ui

namespace Trellan {

class UISettings;

class UICanvasMain : public engine::Component {
public:
    // Set on the object.
    std::vector<UI> _uiList;
    float _ratioThreshold = 0.6f;
    float _ratioTablet = 1.f;
    float _ratioDefault = 0.f;

    const std::vector<UI>& UIList() const { return _uiList; }

    void Construct(engine::di::SignalBus& signalBus);
    void Awake() override;
    void OnDestroy() override;

    void UpdateRatio();
    void OnUIToggle();
    bool toggleState() const { return _toggleState; }

private:
    engine::ui::Canvas* _canvas = nullptr;
    engine::ui::CanvasScaler* _canvasScaler = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    bool _toggleState = true;
};

class UIManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    void Construct(engine::di::SignalBus& signalBus, UICanvasMain& uiCanvasMain, UISettings& uiSettings);
    void Initialize() override;
    void Dispose() override;

    void CloseAll();
    // The first entry of that type, its panel opened; null (logged) when the canvas
    // has none.
    const UI* Open(UIType uiType, float duration, float delay);
    void Close(UIType uiType, float duration, float delay);

    void OnButtonStartClicked() { Game(); }
    void OnButtonSettingsOpen();
    void OnButtonSettingsClose();
    void OnGameStart() { GameStart(); }
    void OnGameFailed() { GameFailed(); }
    void OnGameCompleted() { GameCompleted(); }
    void OnCalendarGameCompleted() { CalendarGameCompleted(); }

    void GameStartFirst() { Switch(0, UIType::StartPanel, 0); }
    void GameStart() { Switch(0.2f, UIType::StartPanel, 0.2f); }
    void Game() { Switch(0.2f, UIType::GamePanel, 0.2f); }
    void GameFailed() { Switch(0, UIType::FailedPanel, 0.2f); }
    void GameCompleted() { Switch(0, UIType::CompletedPanel, 0.2f); }
    void CalendarGameCompleted() { Switch(0, UIType::CalendarPanel, 0.2f); }

private:
    void Switch(float headerDuration, UIType panel, float panelDuration);
    const UI* Find(UIType type) const;

    engine::di::SignalBus* _signalBus = nullptr;

    engine::di::Subscriptions _subs;
    UICanvasMain* _uiCanvasMain = nullptr;
    UISettings* _uiSettings = nullptr;
};

// The game scene's UI bindings: the main canvas and the settings strip found in the
// scene being composed, the click feedback, then UIManager (created eagerly).
void BindUIManager(engine::di::Container& container);

} // namespace Trellan
