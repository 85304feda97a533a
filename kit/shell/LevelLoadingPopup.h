#pragma once
// The loading bar shown over the road while the next level is built. It opens on
// the next-level and retry buttons; each built record moves the bar's target to
// count / total, the fill follows at 1 unit per second of game time, and when it
// reaches full the bar announces LevelLoadedEndedSignal once; 0.3 s of real time
// later the fill empties and the popup fades out (it stays active). While it shows,
// and until its fade has ended, it takes every press on the screen, so the start
// tap cannot begin a run under the bar. A level without records still ends the bar.
//
// The fill is drawn by the first filled Image below the popup, when it has one;
// the state is kept either way, so the timing holds headless.
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "kit/ui/Popups.h"

namespace Trellan {

class LevelManager;
class LevelLoadingManager;

class LevelLoadingPopup : public IPopup {
public:
    static constexpr float FillSpeed = 1.f;
    static constexpr float HideDelay = 0.3f;

    void Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager, LevelLoadingManager& loadingManager);
    void OnDestroy() override;
    void Update() override;

    bool interactable() const;
    bool blocksInput() const;
    float alpha() const;
    float fillAmount() const { return _fill; }
    float fillTarget() const { return _target; }

protected:
    void OnInit() override;
    void OnHide() override;

private:
    void OnNextOrRetry() { Show(); }
    void OnObjectInstantiated();
    void OnLevelCreated();
    void OnLoadEnded();
    void SetFill(float v);

    engine::di::SignalBus* _signalBus = nullptr;

    engine::di::Subscriptions _subs;
    LevelManager* _levelManager = nullptr;
    LevelLoadingManager* _levelLoadingManager = nullptr;
    engine::ui::Image* _fillImage = nullptr;

    float _fill = 0, _target = 0;
    bool _filling = false; // the fill animation is running
};

} // namespace Trellan
