#pragma once
// The game scene's main canvas built in code: header, start, in-run, completed,
// failed and calendar panels, and the settings popup, each wired to its kit
// component. Also the developer keys that end a run from the keyboard.
#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"

namespace engine {
class Scene;
}

namespace Trellan {

class GameManager;
class LevelManager;

struct MainCanvasKeys {
    static constexpr const char* SoundKey = "Sound";
    static constexpr const char* MusicKey = "Music";
    static constexpr const char* HapticKey = "Haptic";
};

// Builds the canvas into the scene being constructed (injected with the scene).
void BuildMainCanvas(engine::Scene& scene);

// Shows the settings popup of the active scene; false when there is none.
bool ShowSettingsPopup();

// The header's level number: the levels played, refreshed when a level is created.
class UILevelText : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus, LevelManager& levelManager);
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;
    void Refresh();

private:
    engine::di::SignalBus* _signalBus = nullptr;
    LevelManager* _levelManager = nullptr;
    int _shown = -1;
};

// Developer keys, until the developer panel exists: C completes the run, F fails it.
class DevLevelKeys : public engine::Component {
public:
    void Construct(GameManager& gameManager) { _gameManager = &gameManager; }
    void Update() override;

private:
    GameManager* _gameManager = nullptr;
};

} // namespace Trellan
