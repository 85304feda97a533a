#include "game/player/PlayerTuning.h"

#include <algorithm>

#include <utility>

#include "engine/resources/Resources.h"

namespace Game {

namespace {
// Limits given the wrong way round would make every clamp meaningless.
void Order(engine::Vector2& v) {
    if (v.x > v.y) std::swap(v.x, v.y);
}

// Positions and offsets in world units: far beyond any road, but never near the
// float limits, where the camera and the hands would turn NaN.
constexpr float kReach = 1000.f;
} // namespace

// Vectors are stored as {"x":..,"y":..,"z":..}; missing members keep their value.
void ReadSettings(const engine::SettingsNode& n, PlayerSwipeData& d) {
    n.Vector("XMinMaxValue", d.XMinMaxValue, -100.f, 100.f);
    n.Vector("RotationAngle", d.RotationAngle, -180.f, 180.f);
    n.Float("LaneSwipeSpeed", d.LaneSwipeSpeed, 0.f, 100.f);
    n.Float("LaneSmoothSpeed", d.LaneSmoothSpeed, 0.f, 1000.f);
    n.Bool("IsRotate", d.IsRotate);
    n.Float("Sensitivity", d.Sensitivity, 0.f, 100.f);
    n.Float("LaneAngle", d.LaneAngle, -90.f, 90.f);
    Order(d.XMinMaxValue);
    Order(d.RotationAngle);
}

void ReadSettings(const engine::SettingsNode& n, VirtualCameraTuning& d) {
    n.Vector("FollowOffset", d.FollowOffset, -kReach, kReach);
    n.Vector("Rotation", d.Rotation, -360.f, 360.f);
    n.Float("FieldOfView", d.FieldOfView, 1.f, 179.f);
    n.Float("Damping", d.Damping, 0.f, 1000.f);
    n.Float("DampingZ", d.DampingZ, 0.f, 1000.f);
    n.Float("NoiseAmplitude", d.NoiseAmplitude, 0.f, 100.f);
    n.Float("NoiseFrequency", d.NoiseFrequency, 0.f, 1000.f);
    n.Bool("FollowX", d.FollowX);
}

void ReadSettings(const engine::SettingsNode& n, PlayerTuning& d) {
    // A speed of zero or less would never reach the level's end.
    const engine::SettingsNode player = n.Child("Player");
    player.Float("MovementSpeed", d.Player.MovementSpeed, 0.1f, 1000.f);
    player.Float("MovementMiniSpeed", d.Player.MovementMiniSpeed, 0.1f, 1000.f);
    n.Float("FireSpeedDivisionValue", d.FireSpeedDivisionValue, 0.1f, 100.f);
    n.Vector("MainHandPosition", d.MainHandPosition, -kReach, kReach);
    n.Float("SecondHandMoveX", d.SecondHandMoveX, -kReach, kReach);
    n.Float("ThirdHandMoveX", d.ThirdHandMoveX, -kReach, kReach);
    n.Float("CameraBlendSeconds", d.CameraBlendSeconds, 0.f, 60.f);
    static constexpr const char* kCameraNames[5] = {"Start", "Game", "GameMini", "End", "EndReward"};
    const engine::SettingsNode cameras = n.Child("Cameras");
    for (size_t i = 0; i < d.Cameras.size(); ++i) ReadSettings(cameras.Child(kCameraNames[i]), d.Cameras[i]);
}

PlayerSwipeData PlayerSwipeData::Load() { return engine::Resources::LoadSettings(ResourceName, PlayerSwipeData{}); }

PlayerTuning PlayerTuning::BuiltIn() {
    PlayerTuning t;
    auto& c = t.Cameras;
    // The designed framing: the gun in the lower third, passed road leaving the view quickly.
    c[size_t(CameraPhase::Start)].FollowOffset = VirtualCameraTuning::kDesignedOffset;
    c[size_t(CameraPhase::Start)].Rotation = VirtualCameraTuning::kDesignedRotation;
    c[size_t(CameraPhase::Game)].FollowOffset = VirtualCameraTuning::kDesignedOffset;
    c[size_t(CameraPhase::Game)].Rotation = VirtualCameraTuning::kDesignedRotation;
    c[size_t(CameraPhase::Start)].FieldOfView = c[size_t(CameraPhase::Game)].FieldOfView = 45.f;
    c[size_t(CameraPhase::GameMini)].FollowOffset = {0, 7.f, -8.f};
    c[size_t(CameraPhase::GameMini)].Rotation = {35.f, 0, 0};
    c[size_t(CameraPhase::End)].FollowOffset = {0, 3.96f, -5.f};
    c[size_t(CameraPhase::End)].Rotation = {22.2f, 0, 0};
    // High and far back over the road's middle: the row broken last and the one run
    // into, labels and all, in the band the level-end panels leave open.
    c[size_t(CameraPhase::EndReward)].FollowOffset = {0, 12.8f, -16.f};
    c[size_t(CameraPhase::EndReward)].Rotation = {44.f, 0, 0};
    c[size_t(CameraPhase::EndReward)].FollowX = false;
    return t;
}

PlayerTuning PlayerTuning::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

} // namespace Game
