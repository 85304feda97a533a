#pragma once
// The loading scene: a splash and a progress bar while the game scene loads in the
// background with its activation held; the game scene comes in once the start-up
// integrations are done and at least a second has passed.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/di/Inject.h"
#include "kit/shell/GameSettingData.h"

namespace engine {
class Scene;
namespace di { class Container; }
namespace ui {
class Image;
class CanvasGroup;
} // namespace ui
} // namespace engine

namespace Trellan {

// A start-up integration: calls onComplete with itself when it has finished.
class IIntegration {
public:
    virtual ~IIntegration() = default;
    virtual void Start(std::function<void(IIntegration&)> onComplete) = 0;
    virtual void Dispose() = 0;
};

// Counts the registered integrations as they finish. With none registered it is
// complete at once and never runs its completion action.
class IntegrationManager {
public:
    void Register(std::unique_ptr<IIntegration> integration) { _integrations.push_back(std::move(integration)); }
    void Start(std::function<void()> onComplete);
    bool IsCompleted() const { return _amount >= _total; }
    float Progress() const { return _total == 0 ? 1.f : float(_amount) / float(_total); }

private:
    void OnIntegrationFinished(IIntegration& sender);

    std::function<void()> _onComplete;
    int _total = 0;
    int _amount = 0;
    std::vector<std::unique_ptr<IIntegration>> _integrations;
    std::vector<IIntegration*> _finished;
};

class LoadingScreenManager : public engine::Component {
public:
    static constexpr float MinimumSeconds = 1.0f;

    // Set on the object.
    engine::ui::Image* _splash = nullptr;
    engine::ui::Image* _fade = nullptr;
    engine::ui::Image* _sliderFill = nullptr;

    void Construct(GameSettingData& gameSettings);
    void Start() override;

    void LoadData();
    void AsyncOperation();
    void StartIntegrations();
    void StartScene();
    void StartLoading();
    void CheckAndLoadNextScene();

    IntegrationManager& integrationManager() { return *_integrationManager; }
    const std::shared_ptr<engine::AsyncOperation>& operation() const { return _operationSceneLoad; }
    float barFill() const;
    float startedAt() const { return _startedAt; }

    // Registered before the screen starts, e.g. by tests; the game registers none.
    void AddIntegration(std::unique_ptr<IIntegration> integration) { _pendingIntegrations.push_back(std::move(integration)); }

private:
    engine::ui::CanvasGroup* _fadeCanvasGroup = nullptr;
    float _startedAt = 0;
    std::shared_ptr<engine::AsyncOperation> _operationSceneLoad;
    std::unique_ptr<IntegrationManager> _integrationManager;
    GameSettingData* _gameSettings = nullptr;
    std::vector<std::unique_ptr<IIntegration>> _pendingIntegrations;
    bool _loading = false;
};

// Builds the loading scene's objects and has them injected from `container` (the
// project's): splash, title, bar and cover.
void BuildLoadingScreen(engine::Scene& scene, engine::di::Container& container);

} // namespace Trellan
