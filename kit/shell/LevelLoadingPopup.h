#pragma once
// The loading bar shown over the road while the next level is built. Until the
// popup layer exists this component keeps the popup's state (shown, alpha, fill)
// and runs its timing, but draws nothing.
//
// Each built record moves the bar's target to count / total; the fill follows at 1
// unit per second of game time, and when it reaches full the bar announces
// LevelLoadedEndedSignal once; 0.3 s of real time later the fill empties and the
// popup fades out over 0.5 s (it stays active).
#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"

namespace Trellan {

class LevelManager;
class LevelLoadingManager;

class LevelLoadingPopup : public engine::Component {
public:
    static constexpr float FillSpeed = 1.f;
    static constexpr float HideDelay = 0.3f;
    static constexpr float FadeDuration = 0.5f;

    void Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager, LevelLoadingManager& loadingManager);
    void OnDestroy() override;
    void Update() override;

    void Show();
    void HideAlpha();

    bool shown() const { return _shown; }
    bool interactable() const { return _interactable; }
    float alpha() const { return _alpha; }
    float fillAmount() const { return _fill; }
    float fillTarget() const { return _target; }

private:
    void OnNextOrRetry() { Show(); }
    void OnObjectInstantiated();
    void OnLoadEnded();

    engine::di::SignalBus* _signalBus = nullptr;
    LevelManager* _levelManager = nullptr;
    LevelLoadingManager* _levelLoadingManager = nullptr;

    float _fill = 0, _target = 0;
    bool _filling = false; // the fill "tween" is running
    bool _shown = false, _interactable = false, _fading = false;
    float _alpha = 0;
};

} // namespace Trellan
