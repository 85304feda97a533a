#pragma once
// Subscribes or unsubscribes one member handler, so a component lists its signals
// once for both directions.
#include "engine/di/SignalBus.h"

namespace Game {

template <class S, class O, class M>
void LinkSignal(engine::di::SignalBus& bus, bool on, O* owner, M method) {
    if (on) bus.Subscribe<S>(owner, method);
    else bus.TryUnsubscribe<S>(owner, method);
}

} // namespace Game
