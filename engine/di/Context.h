#pragma once
// Composition roots. The project context is made once when the app starts and
// lives until it quits; a scene context is made each time a scene loads, with the
// project's container as parent and a scope of the project's signal bus (the
// subscriptions made through it and left when it is destroyed are removed, see
// SignalBus).
//
// Steps, in this order (the scene loader injects the scene's components and runs
// Awake between ResolveEagerAndInject and Initialize):
//   Install()                 installers in the order added: bindings, signals
//   ResolveEager...()         NonLazy bindings created in binding order
//   Initialize()              IInitializable steps in binding order
//   Dispose()                 IDisposable steps in reverse binding order
// Both contexts bind their bus as SignalBus, so services take it like any other
// dependency.
#include <memory>
#include <utility>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"

namespace engine::di {

class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container, SignalBus& bus) = 0;
};

class Context {
public:
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // An installer owned elsewhere (a scene object); it must outlive Install().
    void AddInstaller(Installer& installer) { installers_.push_back(&installer); }
    template <class T, class... A> T& AddInstaller(A&&... args) {
        owned_.push_back(std::make_unique<T>(std::forward<A>(args)...));
        installers_.push_back(owned_.back().get());
        return static_cast<T&>(*owned_.back());
    }

    void Install();
    void Initialize() { container_.Initialize(); }
    // Disposes the services (also done on destruction). What is still subscribed
    // through this context's bus is removed only when the context is destroyed,
    // so objects destroyed in between can still unsubscribe normally: dispose,
    // destroy the scene's objects, then destroy the context.
    void Dispose() { container_.Dispose(); }

    Container& GetContainer() { return container_; }
    SignalBus& Bus() { return *bus_; }

protected:
    Context(Container* parentContainer, SignalBus* parentBus);

private:
    std::unique_ptr<SignalBus> bus_; // before the container: services die first
    Container container_;
    std::vector<Installer*> installers_;
    std::vector<std::unique_ptr<Installer>> owned_;
    bool installed_ = false;
};

class ProjectContext : public Context {
public:
    ProjectContext() : Context(nullptr, nullptr) {}
    // Creates the NonLazy bindings in binding order, then injects the queue.
    void ResolveEager() {
        GetContainer().CreateEager();
        GetContainer().InjectQueued();
    }
    // Install, ResolveEager, Initialize.
    void Start();
};

class SceneContext : public Context {
public:
    explicit SceneContext(ProjectContext& project) : Context(&project.GetContainer(), &project.Bus()) {}

    // Objects that are not scene objects (process-wide holders) but take the
    // scene's services through Construct when the scene is composed. Installers
    // can queue through their container as well.
    template <class T> void QueueForInjection(T& object) { GetContainer().QueueForInjection(object); }

    // Creates the NonLazy bindings in binding order, then injects the queue in
    // the order queued.
    void ResolveEagerAndInject() {
        GetContainer().CreateEager();
        GetContainer().InjectQueued();
    }
};

} // namespace engine::di
