#pragma once
// What the debug options reach the game through. One per app, kept by the app; the
// game scene's composition fills it and its disposal empties it, so an option
// pressed while no game scene is composed finds nothing and does nothing (it says so
// in one log line).
#include "engine/core/Object.h"
#include "engine/di/Container.h"
#include "kit/devtools/Toast.h"

namespace engine {
class Scene;
}
namespace engine::di {
class SignalBus;
}
namespace Trellan {
class CurrencyManager;
class LevelManager;
class LogSender;
class SaveManager;
} // namespace Trellan

namespace Game {

class CameraManager;

// The evolve bar as the debug options use it: jump to an era, or change the year by a
// typed amount (unsaved). The bar answers false when nothing hears it.
class IEvolveBarDebug {
public:
    virtual ~IEvolveBarDebug() = default;
    virtual bool SetEvolveLevel(int index) = 0;
    virtual bool RaiseEvolveUpgraded(float years, bool save) = 0;
};

class SRDependencyManager {
public:
    // Every field that has a binding in the scene's container (injected) ...
    void Construct(engine::di::Optional<Trellan::LevelManager> levels,
                   engine::di::Optional<Trellan::CurrencyManager> wallet,
                   engine::di::Optional<Trellan::LogSender> sender, engine::di::Optional<engine::di::SignalBus> bus,
                   engine::di::Optional<Trellan::SaveManager> save, engine::di::Optional<IEvolveBarDebug> evolveBar);
    // ... or an object in the scene.
    void FindInScene(engine::Scene& scene);
    // The game scene is going: nothing of it may be reached any more.
    void Clear();

    bool composed() const { return SignalBus != nullptr; }

    engine::Ref<::Game::CameraManager> CameraManager;
    Trellan::LevelManager* LevelManager = nullptr;
    Trellan::CurrencyManager* CurrencyManager = nullptr;
    Trellan::LogSender* LogSender = nullptr; // the app's, when it keeps one
    engine::di::SignalBus* SignalBus = nullptr;
    // Beside the holder's own fields: the save store for "Clear All", the toast
    // widget and the evolve bar.
    Trellan::SaveManager* SaveManager = nullptr;
    engine::Ref<Trellan::Toast> Toast;
    IEvolveBarDebug* EvolveBar = nullptr;
};

} // namespace Game
