#pragma once
// The component on the root object of a built level. It measures the run (game time
// from the level start to completion or failure) and announces the level once the
// level manager has recorded it.
#include "engine/core/Component.h"
#include "engine/di/PrefabFactory.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"

namespace Trellan {

class LevelPrefab : public engine::Component {
public:
    using Factory = engine::di::PrefabFactory<LevelPrefab>;

    void Construct(engine::di::SignalBus& signalBus);
    void OnDestroy() override;

    void LevelStarted();
    void LevelCompleted();
    void LevelFailed();
    // Now minus the start time, also stored as the elapsed time.
    float ElapsedTime();
    float elapsedTime() const { return _elapsedTime; }
    float startTime() const { return _startTime; }

    // Fires OnLevelCreatedSignal with the flag.
    void LevelCreated(bool isCalendarLevel);

private:
    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    float _startTime = 0;
    float _elapsedTime = 0;
};

} // namespace Trellan
