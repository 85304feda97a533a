/*
 * Shows a splash and progress bar while the next scene loads in the background, and holds that
 * scene back until it may appear. BuildLoadingScreen creates the objects, Construct sets the cover
 * from the settings, and Start begins the scene load, the fade and the integrations. After the
 * fade, a loop fills the bar and calls CheckAndLoadNextScene every frame; the last integration to
 * finish calls it as well. Without loading screen settings the next scene is loaded directly.
 */
#include "kit/shell/LoadingScreen.h"

#include <cmath>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Graphics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFactory.h"
#include "kit/ui/Application.h"

namespace Trellan {

using engine::ui::CanvasGroup;
using engine::ui::Image;

namespace {
engine::SpriteHandle SplashSprite(engine::Graphics& graphics, const std::string& name);
}

void IntegrationManager::Start(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    // Set before any integration starts, so one that finishes inside its own Start call is counted
    // against the full number and cannot complete the set early.
    _total = int(_integrations.size());
    for (auto& integration : _integrations)
        integration->Start([this](IIntegration& sender) { OnIntegrationFinished(sender); });
}

void IntegrationManager::OnIntegrationFinished(IIntegration& sender) {
    // An integration that reports twice counts once.
    for (IIntegration* f : _finished)
        if (f == &sender) return;
    _finished.push_back(&sender);
    // With three registered, the first two reports stop here and the third runs the action. The
    // count is full by then, so IsCompleted answers true inside the action; the integrations are
    // disposed of only after it returns.
    if (++_amount != _total) return;
    if (_onComplete) _onComplete();
    for (auto& integration : _integrations) integration->Dispose();
}

void LoadingScreenManager::Construct(GameSettingData& gameSettings) {
    _gameSettings = &gameSettings;
    Application::SetTargetFrameRate(60);
    // The cover over everything starts opaque when the asset asks for a fade.
    if (_fade && gameSettings.LoadingScreenData) {
        _fade->SetColor(gameSettings.LoadingScreenData->FadeColor);
        if (auto* group = _fade->gameObject().GetComponent<CanvasGroup>())
            group->alpha = gameSettings.LoadingScreenData->Fade ? 1.f : 0.f;
    }
}

void LoadingScreenManager::Start() {
    if (_fade) _fadeCanvasGroup = _fade->gameObject().GetComponent<CanvasGroup>();
    _integrationManager = std::make_unique<IntegrationManager>();
    for (auto& i : _pendingIntegrations) _integrationManager->Register(std::move(i));
    _pendingIntegrations.clear();
    // Taken before AsyncOperation, because the progress loop may check the time at once. Until
    // StartIntegrations sets the total, the count reads as complete (0 >= 0) and only the
    // one-second minimum holds the scene back.
    _startedAt = float(runtime().time().time);
    LoadData();
    AsyncOperation();
    StartIntegrations();
}

void LoadingScreenManager::LoadData() {
    // AsyncOperation returns early on this same test, so the direct load here is not followed by a
    // second one in the background.
    if (!_gameSettings || !_gameSettings->LoadingScreenData) {
        StartScene();
        return;
    }
    const std::string& splash = _gameSettings->LoadingScreenData->Splash;
    if (!_splash) return;
    if (splash.empty()) _splash->SetEnabled(false); // nothing to show, not a blank square
    else _splash->sprite = SplashSprite(runtime().Service<engine::Graphics>(), splash);
}

void LoadingScreenManager::AsyncOperation() {
    if (!_gameSettings || !_gameSettings->LoadingScreenData) return;
    const LoadingScreenData& data = *_gameSettings->LoadingScreenData;
    engine::Runtime& rt = runtime();
    const int next = rt.activeScene() ? rt.activeScene()->buildIndex() + 1 : 1;
    _operationSceneLoad = rt.LoadSceneAsync(next);
    _operationSceneLoad->allowSceneActivation = false;
    // With a fade, the progress loop starts only when the cover has cleared; if no integration is
    // registered, a 3 second fade therefore holds the scene for at least 3 seconds.
    if (data.Fade && _fadeCanvasGroup) {
        engine::Tweens::Fade(*_fadeCanvasGroup, 0.f, data.FadeDuration)
            .SetEase(engine::Ease::OutQuart)
            .SetLink(this)
            .OnComplete([this] { StartLoading(); });
    } else {
        StartLoading();
    }
}

void LoadingScreenManager::StartIntegrations() {
    _integrationManager->Start([this] { CheckAndLoadNextScene(); });
}

void LoadingScreenManager::StartScene() {
    engine::Runtime& rt = runtime();
    rt.LoadScene(rt.activeScene() ? rt.activeScene()->buildIndex() + 1 : 1);
}

float LoadingScreenManager::barFill() const { return _sliderFill ? _sliderFill->fillAmount() : 0.f; }

namespace {
engine::Task ProgressLoop(LoadingScreenManager* self, std::shared_ptr<engine::AsyncOperation> op, Image* fill) {
    while (!op->isDone) {
        // The scene and the integrations each give half of the bar: progress 0.6 with one of two
        // integrations finished is 0.3 + 0.25 = 0.55. With none registered their half is full from
        // the start.
        if (fill) fill->SetFillAmount(op->progress * 0.5f + self->integrationManager().Progress() * 0.5f);
        self->CheckAndLoadNextScene();
        co_await engine::Async::NextFrame();
    }
}
} // namespace

void LoadingScreenManager::StartLoading() {
    // A second call would run two loops on the same bar, and without settings there is no
    // operation to follow.
    if (_loading || !_operationSceneLoad) return;
    _loading = true;
    engine::Async::Run(this, ProgressLoop(this, _operationSceneLoad, _sliderFill));
}

void LoadingScreenManager::CheckAndLoadNextScene() {
    if (!_operationSceneLoad || !_integrationManager || !_integrationManager->IsCompleted()) return;
    // If the integrations finish after 0.4 seconds, their completion call stops here, and the
    // progress loop, asking again each frame, releases the scene later.
    if (float(runtime().time().time) - _startedAt < MinimumSeconds) return;
    _operationSceneLoad->allowSceneActivation = true;
}

namespace {
// The loading scene's components take the project's settings.
class LoadingSceneComposer final : public engine::ISceneComposer {
public:
    explicit LoadingSceneComposer(engine::di::Container& c) : container_(c) {}
    // Empty because BuildLoadingScreen creates the objects itself; the composer only hands over
    // the container, which it holds by reference and which must outlive it.
    void Compose(engine::Scene&) override {}
    engine::di::Container* Container() override { return &container_; }
    void Initialize() override {}
    void Dispose() override {}

private:
    engine::di::Container& container_;
};

// A toothed wheel, white so the image tints it; drawn when first shown.
engine::SpriteHandle GearSprite(engine::Graphics& graphics) {
    constexpr int kSize = 256;
    return graphics.assets().sprites.AddDrawn(kSize, kSize, [] {
        return engine::SpriteLibrary::FromDistance(
            kSize, [](float x, float y) { return engine::sdf::Gear(x, y, 10, 0.48f, 0.40f, 0.14f); });
    });
}

} // namespace

namespace {
engine::SpriteHandle SplashSprite(engine::Graphics& graphics, const std::string& name) {
    // Names are matched in code, so a new splash name in the settings needs its own branch here.
    if (name == "GearSplash") return GearSprite(graphics);
    engine::Log::Warning("LoadingScreen: no splash sprite named '", name, "'; showing none");
    return engine::SpriteLibrary::Builtin(engine::BuiltinSprite::White);
}
} // namespace

void BuildLoadingScreen(engine::Scene& scene, engine::di::Container& container) {
    using namespace engine;
    using namespace engine::ui;
    scene.SetComposer(std::make_unique<LoadingSceneComposer>(container));

    Canvas* canvas = CreateCanvas("LoadingCanvas", 100, {1080, 1920}, 0.5f);
    auto* root = canvas->gameObject().GetComponent<RectTransform>();

    auto* bg = CreateUI<ui::Image>("Background", root);
    bg->gameObject().GetComponent<RectTransform>()->Stretch();
    bg->SetColor(Color::Hex(0x141a2e));

    auto* splash = CreateUI<ui::Image>("Splash", root, {0, 260}, {560, 560});
    splash->SetColor(Color::Hex(0xf08a1c));
    splash->preserveAspect = true;

    auto* title = CreateUI<Text>("Title", root, {0, -180}, {1000, 140});
    title->SetText("GEAR RUNNER");
    title->fontSize = 110;
    title->raycastTarget = false;

    auto* barBack = CreateUI<ui::Image>("BarBack", root, {0, -620}, {760, 56});
    barBack->sprite = SpriteLibrary::Builtin(BuiltinSprite::RoundedRect);
    barBack->type = ui::Image::Type::Sliced;
    barBack->SetColor(Color::Hex(0x2c3450));
    auto* fill = CreateUI<ui::Image>("BarFill", barBack->gameObject().GetComponent<RectTransform>(), {0, 0}, {740, 40});
    fill->SetColor(Color::Hex(0x3ad06a));
    // With the filled type the fill amount decides how much of the full-width image shows, so the
    // bar grows without being resized.
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);

    auto* caption = CreateUI<Text>("Caption", root, {0, -700}, {760, 70});
    caption->SetText("LOADING...");
    caption->fontSize = 44;
    caption->SetColor(Color(0.8f, 0.84f, 0.95f, 1));
    caption->raycastTarget = false;

    // The cover; the manager makes it opaque when the settings ask for a fade.
    auto* cover = CreateUI<ui::Image>("Cover", root);
    cover->gameObject().GetComponent<RectTransform>()->Stretch();
    cover->raycastTarget = false;
    auto* group = cover->gameObject().AddComponent<CanvasGroup>();
    // Stays invisible unless Construct finds a fade in the settings, so missing settings do not
    // leave the screen covered.
    group->alpha = 0.f;
    group->blocksRaycasts = false;

    auto* manager = scene.CreateObject("LoadingScreen")->AddComponent<LoadingScreenManager>();
    manager->_splash = splash;
    manager->_fade = cover;
    manager->_sliderFill = fill;
}

} // namespace Trellan
