/*
 * Turns a running count of built records into a share of the whole load.
 */
#include "kit/shell/LevelLoadingManager.h"

#include <algorithm>

#include "kit/shell/Signals.h"

namespace Trellan {

void LevelLoadingManager::Initialize() {
    _subs.Add<LevelLoadedEndedSignal>(this, &LevelLoadingManager::ResetProgress);
}

void LevelLoadingManager::Dispose() { _subs.Clear(); }

float LevelLoadingManager::CheckProgress(int instantiateListCount) {
    ++_instantiatedCount;
    if (instantiateListCount <= 0) return 0.f;
    // With 4 records the calls return 0.25, 0.5, 0.75 and 1; a fifth call before a reset is held
    // at 1.
    return std::clamp(float(_instantiatedCount) / float(instantiateListCount), 0.f, 1.f);
}

} // namespace Trellan
