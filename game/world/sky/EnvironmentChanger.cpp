/*
 * Chooses a sky material from the level's running number whenever a level is created, and writes
 * its colour into the Graphics service. Bind has to supply the signal bus and the level manager
 * first; after that the subscription follows the component being enabled or disabled. A new level
 * and a direct recolour both work on the same current material and end in Show.
 */
#include "game/world/sky/EnvironmentChanger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "kit/shell/LevelManager.h"

namespace Game {

void EnvironmentChanger::Construct(engine::di::Optional<engine::di::SignalBus> signalBus,
                                   engine::di::Optional<Trellan::LevelManager> levelManager) {
    Bind(signalBus, levelManager);
}

void EnvironmentChanger::Bind(engine::di::SignalBus* signalBus, Trellan::LevelManager* levelManager) {
    _subs.Unbind();
    _subs.Bind(signalBus);
    _levelManager = levelManager;
    // Binding can come after the component was enabled, so the subscription is made here; a
    // disabled one gets it from its own OnEnable.
    if (isActiveAndEnabled()) OnEnable();
}

void EnvironmentChanger::OnEnable() {
    // Both Bind and the engine call this, and a second subscription would handle each level twice.
    if (!_subs.empty()) return;
    _subs.Add<Trellan::OnLevelCreatedSignal>(this, &EnvironmentChanger::OnLevelCreated);
}

void EnvironmentChanger::OnDisable() { _subs.Clear(); }

void EnvironmentChanger::OnLevelCreated() {
    // Without materials the sky stays as it is.
    if (!_levelManager || _skyboxMaterials.empty()) return;
    _endlessLevelIndex = _levelManager->GetEndlessLevelIndex();
    const int n = int(_skyboxMaterials.size());
    // The remainder takes the sign of the dividend: with 6 skies, -1 gives -1, then 5 after adding
    // 6, while 7 gives 1.
    _index = ((_endlessLevelIndex % n) + n) % n; // never negative
    _current = _skyboxMaterials[size_t(_index)];
    Show();
}

void EnvironmentChanger::SetSkyColor(engine::Color color) {
    if (!_current) return;
    // The material is shared with the list, so the new colour is still there when the cycle
    // returns to this sky.
    for (const char* property : {kTopColor, kMiddleColor, kBottomColor}) _current->SetColor(property, color);
    _current->SetColor(color);
    Show();
}

void EnvironmentChanger::Show() {
    if (!_current) return;
    gameObject().scene().runtime().Service<engine::Graphics>().sky = _current->color();
}

std::vector<std::shared_ptr<engine::MaterialAsset>> EnvironmentChanger::AuthoredSkies() {
    struct Sky {
        const char* name;
        engine::Color color;
    };
    // Level 1 (running number 1) opens on the noon sky.
    static constexpr Sky kSkies[] = {
        {"Sky_Rose", {0.96f, 0.66f, 0.74f, 1.f}},  {"Sky_Noon", {0.45f, 0.7f, 0.95f, 1.f}},
        {"Sky_Dusk", {0.98f, 0.62f, 0.38f, 1.f}},  {"Sky_Mint", {0.55f, 0.88f, 0.78f, 1.f}},
        {"Sky_Lilac", {0.72f, 0.6f, 0.92f, 1.f}},  {"Sky_Haze", {0.86f, 0.86f, 0.8f, 1.f}},
    };
    std::vector<std::shared_ptr<engine::MaterialAsset>> out;
    for (const Sky& s : kSkies) {
        auto m = std::make_shared<engine::MaterialAsset>(s.color);
        m->name = s.name;
        out.push_back(std::move(m));
    }
    return out;
}

EnvironmentChanger* BuildSky(engine::Scene& scene) {
    engine::GameObject* go = scene.CreateObject("EnvironmentChanger");
    auto* sky = go->AddComponent<EnvironmentChanger>();
    sky->_skyboxMaterials = EnvironmentChanger::AuthoredSkies();
    return sky;
}

} // namespace Game
