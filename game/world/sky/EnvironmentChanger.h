#pragma once
// The sky of the game scene: each created level shows the sky material picked by
// the level's running number, cycling through the list.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/di/Subscriptions.h"
#include "kit/shell/Signals.h"

namespace engine {
class MaterialAsset;
class Scene;
namespace di {
class Container;
}
} // namespace engine

namespace Trellan {
class LevelManager;
}

namespace Game {

class EnvironmentChanger : public engine::Component {
public:
    // The sky material's gradient colours.
    static constexpr const char* kTopColor = "_TopColor";
    static constexpr const char* kMiddleColor = "_MiddleColor";
    static constexpr const char* kBottomColor = "_BottomColor";

    std::vector<std::shared_ptr<engine::MaterialAsset>> _skyboxMaterials; // set on the scene object

    void Construct(engine::di::Optional<engine::di::SignalBus> signalBus,
                   engine::di::Optional<Trellan::LevelManager> levelManager);
    void Bind(engine::di::SignalBus* signalBus, Trellan::LevelManager* levelManager);
    void OnEnable() override;
    void OnDisable() override;

    void OnLevelCreated();
    // The sky material in use (null before the first level or without materials).
    engine::MaterialAsset* SkyMaterial() const { return _current.get(); }
    // Recolours the sky in use, its gradient too, and shows it at once (the debug
    // colour listener goes through here: the changer alone sets the sky).
    void SetSkyColor(engine::Color color);
    int Index() const { return _index; }

    // The game's own skies, in the order levels walk through them.
    static std::vector<std::shared_ptr<engine::MaterialAsset>> AuthoredSkies();

private:
    void Show();

    engine::di::Subscriptions _subs;
    Trellan::LevelManager* _levelManager = nullptr;
    std::shared_ptr<engine::MaterialAsset> _current;
    int _endlessLevelIndex = 0;
    int _index = 0;
};

// The scene object carrying the sky changer with the authored skies.
EnvironmentChanger* BuildSky(engine::Scene& scene);

} // namespace Game
