#pragma once
// The kit's own installers: its settings assets, the project signals and services,
// and the scene installers that bind nothing of the game. The ones that bind game
// services are the app's (app/GameInstallers.h).
#include "engine/di/Context.h"

namespace Trellan {

using engine::di::Container;
using engine::di::SignalBus;

// Settings assets the project services read (evolve, charm, pass and pet data).
class ProjectSettingsInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

class ProjectInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

// Binds the audio clip table and queues the one AudioManager for injection.
class AudioInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

// Present in the scene and empty by design.
class LevelObjectInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container&, SignalBus&) override {}
};
// The developer tools' scene services: the experience model and the developer canvas.
class DebugToolsInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

// Factories that ask the container for the one implementation of each facade.
class AdvertisementFactory {
public:
    explicit AdvertisementFactory(Container& c) : container_(c) {}
    std::unique_ptr<class IAdvertisement> Create();

private:
    Container& container_;
};
class RemoteConfigFactory {
public:
    explicit RemoteConfigFactory(Container& c) : container_(c) {}
    std::unique_ptr<class IRemoteConfig> Create();

private:
    Container& container_;
};

} // namespace Trellan
