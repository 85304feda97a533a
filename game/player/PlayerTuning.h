#pragma once
// Tuning assets of the player and its cameras. Each loads from its settings file;
// a missing or damaged file keeps the values below.
#include <array>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class SettingsNode;
}

namespace Game {

// Present for the scene's values; the player reads its start speed from PlayerTuning.
struct PlayerData {
    float MovementSpeed = 8.f;
    float MovementMiniSpeed = 4.f;
};

struct PlayerSwipeData {
    static constexpr const char* ResourceName = "settings/PlayerSwipeData";

    engine::Vector2 XMinMaxValue{-1.85f, 1.85f}; // lowest and highest x of the player
    engine::Vector2 RotationAngle{-30.f, 30.f};  // tilt limits, degrees
    float LaneSwipeSpeed = 0.5f;                  // target x per pixel, per fixed step
    float LaneSmoothSpeed = 8.f;                  // how fast x follows the target, per second
    bool IsRotate = false;
    float Sensitivity = 0.5f; // tilt degrees per pixel, before LaneAngle
    float LaneAngle = 5.f;

    static PlayerSwipeData Load();
};

// One phase camera: where it sits relative to the target, where it looks, and its
// noise profile (scaled by the gains a shake sets).
struct VirtualCameraTuning {
    // The framing the game is designed around (the debug options start from it too).
    static constexpr engine::Vector3 kDesignedOffset{0, 7.51f, -8.61f};
    static constexpr engine::Vector3 kDesignedRotation{29.f, 0, 0};
    engine::Vector3 FollowOffset{0, 5.f, -7.f};
    engine::Vector3 Rotation{25.f, 0, 0}; // Euler degrees
    float FieldOfView = 60.f;
    float Damping = 6.f;            // how fast it follows, per second
    float DampingZ = 30.f;          // the same along the road
    float NoiseAmplitude = 0.15f;   // units at gain 1
    float NoiseFrequency = 8.f;     // cycles per second at gain 1
    bool FollowX = true;            // off: stays on the road's middle
};

// The names of the five phase cameras, in CameraManager's order.
enum class CameraPhase : int { Start = 0, Game = 1, GameMini = 2, End = 3, EndReward = 4 };

struct PlayerTuning {
    static constexpr const char* ResourceName = "settings/PlayerTuning";

    PlayerData Player;
    // The hand's animation: shot speed is fire speed x 1.2 / this.
    float FireSpeedDivisionValue = 1.f;
    // Where the hands hold their guns, relative to the player.
    engine::Vector3 MainHandPosition{0, 1.f, 0.6f};
    float SecondHandMoveX = -0.8f;
    float ThirdHandMoveX = 0.8f;
    std::array<VirtualCameraTuning, 5> Cameras{};
    float CameraBlendSeconds = 0.6f;

    static PlayerTuning Load();
    static PlayerTuning BuiltIn();
};

void ReadSettings(const engine::SettingsNode& n, PlayerSwipeData& d);
void ReadSettings(const engine::SettingsNode& n, VirtualCameraTuning& d);
void ReadSettings(const engine::SettingsNode& n, PlayerTuning& d);

} // namespace Game
