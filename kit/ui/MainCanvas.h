#pragma once
// The game scene's main canvas built in code: header, start, in-run, completed,
// failed and calendar panels, and the settings popup, each wired to its kit
// component.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"

namespace engine {
class Scene;
namespace ui {
class RectTransform;
}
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
bool ShowSettingsPopup(engine::Runtime& runtime);

// The steering hint of the run: hidden once the player drags, shown again when the
// game panel opens for the next run.
class SteerHint : public engine::Component {
public:
    static constexpr float kDragPixels = 24.f;
    void OnEnable() override { _pressed = false; }
    void Update() override;

private:
    bool _pressed = false;
    engine::Vector2 _from{0};
};

// The start hint's dot: slides to and fro along its bar, the drag that steers.
class SwerveHand : public engine::Component {
public:
    static constexpr float kReach = 220.f;  // from the bar's middle, canvas units
    static constexpr float kPeriod = 1.6f;  // seconds for one way and back
    void Awake() override;
    void OnEnable() override { _phase = 0; }
    void Update() override;

private:
    engine::ui::RectTransform* _rect = nullptr;
    float _phase = 0;
};

} // namespace Trellan
