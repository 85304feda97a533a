#include "kit/shell/LevelPrefab.h"

#include "engine/core/Runtime.h"
#include "kit/shell/Signals.h"

namespace Trellan {

void LevelPrefab::Construct(engine::di::SignalBus& signalBus) {
    _signalBus = &signalBus;
    _signalBus->Subscribe<OnLevelStartedSignal>(this, &LevelPrefab::LevelStarted);
    _signalBus->Subscribe<OnLevelCompletedSignal>(this, &LevelPrefab::LevelCompleted);
    _signalBus->Subscribe<OnLevelFailedSignal>(this, &LevelPrefab::LevelFailed);
}

void LevelPrefab::OnDestroy() {
    if (!_signalBus) return;
    _signalBus->TryUnsubscribe<OnLevelStartedSignal>(this, &LevelPrefab::LevelStarted);
    _signalBus->TryUnsubscribe<OnLevelCompletedSignal>(this, &LevelPrefab::LevelCompleted);
    _signalBus->TryUnsubscribe<OnLevelFailedSignal>(this, &LevelPrefab::LevelFailed);
    _signalBus = nullptr;
}

void LevelPrefab::LevelStarted() { _startTime = engine::Time::time(); }
void LevelPrefab::LevelCompleted() { ElapsedTime(); }
void LevelPrefab::LevelFailed() { ElapsedTime(); }

float LevelPrefab::ElapsedTime() {
    _elapsedTime = engine::Time::time() - _startTime;
    return _elapsedTime;
}

void LevelPrefab::LevelCreated(bool isCalendarLevel) {
    if (_signalBus) _signalBus->Fire(OnLevelCreatedSignal{isCalendarLevel});
}

} // namespace Trellan
