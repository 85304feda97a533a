#pragma once
// Counts the records built in the current load, for the loading bar. The count
// starts over when the bar has finished (LevelLoadedEndedSignal) or on request.
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"

namespace Trellan {

class LevelLoadingManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::di::SignalBus>;
    explicit LevelLoadingManager(engine::di::SignalBus& signalBus) : _signalBus(&signalBus), _subs(signalBus) {}

    void Initialize() override;
    void Dispose() override;

    void ResetProgress() { _instantiatedCount = 0; }
    // One more record built; the share of `instantiateListCount` done, in 0..1 (0
    // when the total is 0).
    float CheckProgress(int instantiateListCount);
    int InstantiatedCount() const { return _instantiatedCount; }

private:
    engine::di::SignalBus* _signalBus;
    engine::di::Subscriptions _subs;
    int _instantiatedCount = 0;
};

} // namespace Trellan
