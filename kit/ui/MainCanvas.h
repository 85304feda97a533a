#pragma once
// The game scene's main canvas built in code: header, start, in-run, completed,
// failed and calendar panels, and the settings popup, each wired to its kit
// component. Also the developer keys that end a run from the keyboard.
#include "engine/core/Component.h"

namespace engine {
class Scene;
}

namespace Trellan {

class GameManager;

struct MainCanvasKeys {
    static constexpr const char* SoundKey = "Sound";
    static constexpr const char* MusicKey = "Music";
    static constexpr const char* HapticKey = "Haptic";
};

// Builds the canvas into the scene being constructed (injected with the scene).
void BuildMainCanvas(engine::Scene& scene);

// Shows the settings popup of the active scene; false when there is none.
bool ShowSettingsPopup();

// Developer keys, until the developer panel exists: C completes the run, F fails it.
class DevLevelKeys : public engine::Component {
public:
    void Construct(GameManager& gameManager) { _gameManager = &gameManager; }
    void Update() override;

private:
    GameManager* _gameManager = nullptr;
};

} // namespace Trellan
