/*
 * Pairs a signal bus with a container that binds it, so installers and services share one bus;
 * given a parent bus, the new one is a scope of it.
 */
#include "engine/di/Context.h"

#include "engine/core/Log.h"

namespace engine::di {

Context::Context(Container* parentContainer, SignalBus* parentBus)
    : bus_(parentBus ? std::make_unique<SignalBus>(*parentBus) : std::make_unique<SignalBus>()),
      container_(parentContainer) {
    container_.BindInstance(*bus_);
}

Context::~Context() {
    // Services unsubscribe here first, so Clear counts only leftovers.
    container_.Dispose();
    if (const int left = bus_->Clear(); left > 0)
        Log::Info("di: ", left, " signal subscription(s) still held at context end; removed");
}

void Context::Install() {
    if (installed_) return;
    installed_ = true;
    for (Installer* installer : installers_) installer->InstallBindings(container_, *bus_);
}

void ProjectContext::Start() {
    Install();
    ResolveEager();
    Initialize();
}

} // namespace engine::di
