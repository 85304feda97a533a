#include "game/devtools/SRDependencyManager.h"

#include "engine/core/Runtime.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "game/player/CameraManager.h"
#include "kit/devtools/LogSender.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"

namespace Game {

void SRDependencyManager::Construct(engine::di::Container& container, engine::Scene& scene) {
    CameraManager = engine::Ref<::Game::CameraManager>(scene.FindObjectOfType<::Game::CameraManager>(true));
    LevelManager = container.TryResolve<Trellan::LevelManager>();
    CurrencyManager = container.TryResolve<Trellan::CurrencyManager>();
    if (auto* sender = container.TryResolve<Trellan::LogSender>()) LogSender = sender;
    SignalBus = container.TryResolve<engine::di::SignalBus>();
    SaveManager = container.TryResolve<Trellan::SaveManager>();
    Toast = engine::Ref<Trellan::Toast>(scene.FindObjectOfType<Trellan::Toast>(true));
    EvolveBar = container.TryResolve<IEvolveBarDebug>();
}

void SRDependencyManager::Clear() {
    Trellan::LogSender* sender = LogSender;
    *this = SRDependencyManager{};
    LogSender = sender; // the app's outlives the scene
}

} // namespace Game
