/*
 * Gathers what the debug options act on, from two sources: Construct receives the services from
 * the container, and FindInScene looks up the camera manager and the toast. Clear drops both sets
 * when the scene goes, so that no pointer into it is left behind.
 */
#include "game/devtools/SRDependencyManager.h"

#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "game/player/CameraManager.h"
#include "kit/devtools/LogSender.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/LevelManager.h"
#include "kit/shell/SaveManager.h"

namespace Game {

void SRDependencyManager::Construct(engine::di::Optional<Trellan::LevelManager> levels,
                                    engine::di::Optional<Trellan::CurrencyManager> wallet,
                                    engine::di::Optional<Trellan::LogSender> sender,
                                    engine::di::Optional<engine::di::SignalBus> bus,
                                    engine::di::Optional<Trellan::SaveManager> save,
                                    engine::di::Optional<IEvolveBarDebug> evolveBar) {
    LevelManager = levels;
    CurrencyManager = wallet;
    // The other members take whatever was injected, even an empty value; the sender is replaced
    // only by a real one, so one set earlier survives.
    if (sender) LogSender = sender;
    SignalBus = bus;
    SaveManager = save;
    EvolveBar = evolveBar;
}

void SRDependencyManager::FindInScene(engine::Scene& scene) {
    // The full name is needed because the member CameraManager hides the class of the same name.
    CameraManager = engine::Ref<::Game::CameraManager>(scene.FindObjectOfType<::Game::CameraManager>(true));
    Toast = engine::Ref<Trellan::Toast>(scene.FindObjectOfType<Trellan::Toast>(true));
}

void SRDependencyManager::Clear() {
    // Saved first, because the assignment below resets every member.
    Trellan::LogSender* sender = LogSender;
    *this = SRDependencyManager{};
    LogSender = sender; // the app's outlives the scene
}

} // namespace Game
