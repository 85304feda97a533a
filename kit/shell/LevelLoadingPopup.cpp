/*
 * Drives the loading bar from signals, with the drawing kept apart from the state. Built records
 * and level creation only set a target and the running flag; Update moves the fill and fires
 * LevelLoadedEndedSignal when it is full. That signal comes back to this popup, which then empties
 * and fades after a delay, and it also resets the count in LevelLoadingManager for the next load.
 */
#include "kit/shell/LevelLoadingPopup.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "kit/shell/LevelLoadingManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/Signals.h"

namespace Trellan {

void LevelLoadingPopup::Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager,
                                  LevelLoadingManager& loadingManager) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _levelManager = &levelManager;
    _levelLoadingManager = &loadingManager;
    _subs.Add<OnNextLevelButtonClickedSignal>(this, &LevelLoadingPopup::OnNextOrRetry);
    _subs.Add<LevelObjectInstantiatedSignal>(this, &LevelLoadingPopup::OnObjectInstantiated);
    _subs.Add<LevelLoadedEndedSignal>(this, &LevelLoadingPopup::OnLoadEnded);
    _subs.Add<OnRetryLevelButtonClickedSignal>(this, &LevelLoadingPopup::OnNextOrRetry);
    _subs.Add<OnLevelCreatedSignal>(this, &LevelLoadingPopup::OnLevelCreated);
}

void LevelLoadingPopup::OnDestroy() {
    // A null bus means that Construct has not run or that the cleanup is already done.
    if (!_signalBus) return;
    _subs.Clear();
    _signalBus = nullptr;
}

void LevelLoadingPopup::OnInit() {
    std::vector<engine::ui::Image*> images;
    gameObject().GetComponentsInChildren<engine::ui::Image>(images, true);
    for (engine::ui::Image* image : images)
        if (image->type == engine::ui::Image::Type::Filled) {
            _fillImage = image;
            break;
        }
    // Puts the fill kept so far onto the image that was just found.
    SetFill(_fill);
}

bool LevelLoadingPopup::interactable() const { return canvasGroup && canvasGroup->interactable; }
bool LevelLoadingPopup::blocksInput() const { return canvasGroup && canvasGroup->blocksRaycasts; }
float LevelLoadingPopup::alpha() const { return canvasGroup ? canvasGroup->alpha : 1.f; }

void LevelLoadingPopup::SetFill(float v) {
    _fill = v;
    if (_fillImage) _fillImage->SetFillAmount(v);
}

void LevelLoadingPopup::OnObjectInstantiated() {
    const ILevelLoader* loader = _levelManager->LevelLoader();
    // A missing loader counts as 0 records, for which CheckProgress returns 0 instead of dividing.
    const int total = loader ? loader->TopLevelRecordCount() : 0;
    // The newest target replaces the running fill, as a restarted tween would.
    _target = _levelLoadingManager->CheckProgress(total);
    _filling = true;
}

// No record fired a step: the bar runs to full on its own and ends as usual.
void LevelLoadingPopup::OnLevelCreated() {
    const ILevelLoader* loader = _levelManager->LevelLoader();
    // When there are records, OnObjectInstantiated sets the targets, so the bar is not sent to
    // full from here.
    if (loader && loader->TopLevelRecordCount() > 0) return;
    _target = 1;
    _filling = true;
}

void LevelLoadingPopup::OnLoadEnded() {
    // Real time lets the popup go away even while game time is slowed or stopped.
    engine::Async::Delay(this, HideDelay, [this] {
        // The target stays where it was, but the running flag is off once the bar has ended, so
        // Update does not refill it until a new target is set.
        SetFill(0);
        HideAlpha();
        // Still drawn while it fades: a press now would land on what it covers.
        if (canvasGroup && gameObject().activeInHierarchy()) canvasGroup->blocksRaycasts = true;
    }, engine::TimeKind::Realtime);
}

void LevelLoadingPopup::OnHide() {
    // Ends the input block that OnLoadEnded keeps up during the fade.
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
}

void LevelLoadingPopup::Update() {
    if (!_filling) return;
    const float step = FillSpeed * runtime().time().deltaTime;
    // The min and max stop the fill exactly on the target. From 0.45 towards 0.5, a frame of 0.1 s
    // would reach 0.55, and min returns 0.5. The exact comparison below relies on this.
    SetFill(_fill < _target ? std::min(_target, _fill + step) : std::max(_target, _fill - step));
    if (_fill != _target) return;
    // Cleared before the signal is fired, so a full bar is announced once and a handler can start
    // a new fill.
    _filling = false;
    // A partial target such as 0.5 stops the bar silently until the next record moves it on.
    if (_fill >= 1.f) _signalBus->Fire<LevelLoadedEndedSignal>();
}

} // namespace Trellan
