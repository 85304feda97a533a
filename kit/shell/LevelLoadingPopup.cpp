#include "kit/shell/LevelLoadingPopup.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "engine/core/Runtime.h"
#include "kit/shell/LevelLoadingManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"

namespace Trellan {

void LevelLoadingPopup::Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager,
                                  LevelLoadingManager& loadingManager) {
    _signalBus = &signalBus;
    _levelManager = &levelManager;
    _levelLoadingManager = &loadingManager;
    _signalBus->Subscribe<OnNextLevelButtonClickedSignal>(this, &LevelLoadingPopup::OnNextOrRetry);
    _signalBus->Subscribe<LevelObjectInstantiatedSignal>(this, &LevelLoadingPopup::OnObjectInstantiated);
    _signalBus->Subscribe<LevelLoadedEndedSignal>(this, &LevelLoadingPopup::OnLoadEnded);
    _signalBus->Subscribe<OnRetryLevelButtonClickedSignal>(this, &LevelLoadingPopup::OnNextOrRetry);
}

void LevelLoadingPopup::OnDestroy() {
    if (!_signalBus) return;
    _signalBus->TryUnsubscribe<OnNextLevelButtonClickedSignal>(this, &LevelLoadingPopup::OnNextOrRetry);
    _signalBus->TryUnsubscribe<LevelObjectInstantiatedSignal>(this, &LevelLoadingPopup::OnObjectInstantiated);
    _signalBus->TryUnsubscribe<LevelLoadedEndedSignal>(this, &LevelLoadingPopup::OnLoadEnded);
    _signalBus->TryUnsubscribe<OnRetryLevelButtonClickedSignal>(this, &LevelLoadingPopup::OnNextOrRetry);
    _signalBus = nullptr;
}

void LevelLoadingPopup::Show() {
    _shown = true;
    _interactable = true;
    _fading = false;
    _alpha = 1;
}

void LevelLoadingPopup::HideAlpha() {
    _interactable = false;
    _fading = true;
}

void LevelLoadingPopup::OnObjectInstantiated() {
    const ILevelLoader* loader = _levelManager->LevelLoader();
    const int total = loader ? loader->TopLevelRecordCount() : 0;
    // The newest target replaces the running fill, as a restarted tween would.
    _target = _levelLoadingManager->CheckProgress(total);
    _filling = true;
}

void LevelLoadingPopup::OnLoadEnded() {
    engine::Async::Delay(this, HideDelay, [this] {
        _fill = 0;
        HideAlpha();
    }, engine::TimeKind::Realtime);
}

void LevelLoadingPopup::Update() {
    if (_filling) {
        const float step = FillSpeed * engine::Time::deltaTime();
        _fill = _fill < _target ? std::min(_target, _fill + step) : std::max(_target, _fill - step);
        if (_fill == _target) {
            _filling = false;
            if (_fill >= 1.f) _signalBus->Fire<LevelLoadedEndedSignal>();
        }
    }
    if (_fading) {
        _alpha = std::max(0.f, _alpha - engine::Time::unscaledDeltaTime() / FadeDuration);
        if (_alpha == 0.f) {
            _fading = false;
            _shown = false;
        }
    }
}

} // namespace Trellan
