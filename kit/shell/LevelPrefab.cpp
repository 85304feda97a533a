/*
 * Times a level run between its start and end signals and announces the new level on the bus,
 * staying subscribed from Construct until OnDestroy.
 */
#include "kit/shell/LevelPrefab.h"

#include "engine/core/Runtime.h"
#include "kit/shell/Signals.h"

namespace Trellan {

void LevelPrefab::Construct(engine::di::SignalBus& signalBus) {
    _signalBus = &signalBus;
    _subs.Bind(signalBus);
    _subs.Add<OnLevelStartedSignal>(this, &LevelPrefab::LevelStarted);
    _subs.Add<OnLevelCompletedSignal>(this, &LevelPrefab::LevelCompleted);
    _subs.Add<OnLevelFailedSignal>(this, &LevelPrefab::LevelFailed);
}

void LevelPrefab::OnDestroy() {
    // Without a bus there is nothing to clear; setting it to null below also keeps LevelCreated
    // silent afterwards.
    if (!_signalBus) return;
    _subs.Clear();
    _signalBus = nullptr;
}

void LevelPrefab::LevelStarted() { _startTime = float(runtime().time().time); }
// Called for what it stores: a start at 12 and an end at 47.5 leave 35.5 in _elapsedTime.
void LevelPrefab::LevelCompleted() { ElapsedTime(); }
void LevelPrefab::LevelFailed() { ElapsedTime(); }

float LevelPrefab::ElapsedTime() {
    _elapsedTime = float(runtime().time().time) - _startTime;
    return _elapsedTime;
}

void LevelPrefab::LevelCreated(bool isCalendarLevel) {
    if (_signalBus) _signalBus->Fire(OnLevelCreatedSignal{isCalendarLevel});
}

} // namespace Trellan
