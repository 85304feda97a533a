/*
 * Passes pause and low-memory reports on to the registered listeners, which it does not own: each
 * must be removed before it is destroyed.
 */
#include "engine/core/AppLifecycle.h"

#include <algorithm>

namespace engine {

// Over a copy: a listener may register or leave while it is told.
template <class F> void AppLifecycle::Tell(F f) {
    const std::vector<IAppLifecycleListener*> now = listeners_;
    // The second lookup passes over a listener that an earlier one removed, whose pointer may no
    // longer be valid.
    for (IAppLifecycleListener* l : now)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

void AppLifecycle::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    Tell([paused](IAppLifecycleListener& l) { l.OnApplicationPause(paused); });
}

void AppLifecycle::LowMemory() {
    Tell([](IAppLifecycleListener& l) { l.OnLowMemory(); });
}

void AppLifecycle::Add(IAppLifecycleListener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AppLifecycle::Remove(IAppLifecycleListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

} // namespace engine
