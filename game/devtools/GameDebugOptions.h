#pragma once
// The game's own options for the debug-options panel: values the tester types, and
// buttons that apply them through a game service or a signal. Setting a value does
// nothing else. Each button shows its toast; a button pressed before the game scene
// is composed does nothing and logs one line.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/debug/DebugOptions.h"

namespace engine {
class Runtime;
}

namespace Game {

class SRDependencyManager;

class GameDebugOptions {
public:
    static constexpr engine::Color kToastBackground{0, 0, 0, 1};
    // Seconds of real time between "Clear All" and the quit.
    static constexpr float kQuitDelay = 3.f;

    GameDebugOptions(engine::Runtime& runtime, SRDependencyManager& dependencies)
        : _runtime(runtime), _deps(dependencies) {}
    ~GameDebugOptions() { _life->alive = false; }
    GameDebugOptions(const GameDebugOptions&) = delete;
    GameDebugOptions& operator=(const GameDebugOptions&) = delete;

    // The options in category order, for the panel's registry.
    engine::DebugOptionContainer Describe();

    // 1 - Level
    int Level = 1;
    void LoadLevel();
    // 2 - Money
    int Money = 0;
    void AddMoney();
    void RemoveMoney();
    // 3 - Game Speed
    float TimeScale = 0;
    void ChangeTimeScale();
    void StopTimeScale();
    void ResetTimeScale();
    // 4 - Player Speed
    float PlayerSpeed = 0;
    void ChangePlayerSpeed();
    void ChangePlayerSpeedReset();
    // 5 - Camera Position
    float CameraPositionOffsetX = 0, CameraPositionOffsetY = 7.51f, CameraPositionOffsetZ = -8.61f;
    void ChangeCameraPositionOffset();
    // 6 - Camera Rotation
    float CameraRotationOffsetX = 29, CameraRotationOffsetY = 0, CameraRotationOffsetZ = 0;
    void ChangeCameraRotationOffset();
    // 7 - Evolve
    int EvolveLevel = 1;
    float EvolveExp = 0;
    void SetEvolveLevel();
    void SetEvolveExp();
    // 8 - UI
    void ToggleUI();
    // 9 - Colors
    int RoadColorR = 0, RoadColorG = 0, RoadColorB = 0;
    void SetRoadColor();
    int SkyColorR = 0, SkyColorG = 0, SkyColorB = 0;
    void SetSkyColor();
    int ConveyorFloorColorR = 0, ConveyorFloorColorG = 0, ConveyorFloorColorB = 0;
    int ConveyorSideColorR = 0, ConveyorSideColorG = 0, ConveyorSideColorB = 0;
    void SetConveyorColor();
    // 10 - Data
    void ClearAllData();

    // (R / 255, G / 255, B / 255, 1).
    static engine::Color ChannelColor(int r, int g, int b);

private:
    // False, with one log line, while the game scene is not composed.
    bool Ready(std::string_view option) const;
    void ShowToast(std::string_view text) const;

    engine::Runtime& _runtime;
    SRDependencyManager& _deps;
    // The quit after "Clear All" checks it before touching us.
    std::shared_ptr<engine::LifeToken> _life = std::make_shared<engine::LifeToken>();
};

} // namespace Game
