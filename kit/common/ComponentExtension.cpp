/*
 * Logs an error and drops the request when the component is null or the action empty; otherwise
 * hands the wait to the engine's async scheduler.
 */
#include "kit/common/ComponentExtension.h"

#include "engine/core/Async.h"
#include "engine/core/Log.h"

namespace Trellan {

void ComponentExtension::Delay(const engine::Component* mono, float delay, engine::Callback action) {
    if (!mono || !action) {
        engine::Log::Error("ComponentExtension::Delay needs a component and an action");
        return;
    }
    engine::Async::DelayWhileActive(mono, delay, std::move(action), engine::TimeKind::Realtime);
}

} // namespace Trellan
