#pragma once
// What the app's installers bind, in order. Project: the settings assets of kit and
// game. Game scene: the level-loading signals, the scene services and the template
// factories, then the runner signals and the player's services.
#include "engine/di/Context.h"

namespace Trellan {

using engine::di::Container;
using engine::di::SignalBus;

// Settings assets of the game: game, SDK, sounds, offers, currency, leaderboard, gun
// evolution, gun offer and the level-template table.
class GameSettingsInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

// The meta features' project services (skip-its), after the kit's.
class MetaProjectInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

class SceneInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

class RunnerSceneInstaller : public engine::di::Installer {
public:
    void InstallBindings(Container& container, SignalBus& bus) override;
};

} // namespace Trellan
