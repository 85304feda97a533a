#pragma once
// The app's life as the platform reports it: going to the background and coming
// back, low memory. The window loop tells it; components that care register a
// listener while enabled (no search of the scene when the app pauses).
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class IAppLifecycleListener {
public:
    virtual ~IAppLifecycleListener() = default;
    // True when the app goes to the background, false when it is back.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnLowMemory() {}
};

class AppLifecycle final : public RuntimeService {
public:
    explicit AppLifecycle(Runtime&) {}

    bool paused() const { return paused_; }
    // Tells every listener once per change, in registration order.
    void SetPaused(bool paused);
    void LowMemory();

    void Add(IAppLifecycleListener* l);
    void Remove(IAppLifecycleListener* l);

private:
    template <class F> void Tell(F f);
    bool paused_ = false;
    std::vector<IAppLifecycleListener*> listeners_;
};

} // namespace engine
