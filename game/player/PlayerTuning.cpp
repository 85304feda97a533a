#include "game/player/PlayerTuning.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace Game {

namespace {
// Vectors are stored as {"x":..,"y":..,"z":..}; missing members keep their value.
void Read(const nlohmann::json& j, const char* key, engine::Vector2& v) {
    if (!j.contains(key) || !j[key].is_object()) return;
    const auto& o = j[key];
    v.x = o.value("x", v.x);
    v.y = o.value("y", v.y);
}
void Read(const nlohmann::json& j, const char* key, engine::Vector3& v) {
    if (!j.contains(key) || !j[key].is_object()) return;
    const auto& o = j[key];
    v.x = o.value("x", v.x);
    v.y = o.value("y", v.y);
    v.z = o.value("z", v.z);
}
template <class T> void Read(const nlohmann::json& j, const char* key, T& v) { v = j.value(key, v); }

// Limits given the wrong way round would make every clamp meaningless.
void Order(engine::Vector2& v) {
    if (v.x > v.y) std::swap(v.x, v.y);
}
} // namespace

void from_json(const nlohmann::json& j, PlayerSwipeData& d) {
    Read(j, "XMinMaxValue", d.XMinMaxValue);
    Read(j, "RotationAngle", d.RotationAngle);
    Read(j, "LaneSwipeSpeed", d.LaneSwipeSpeed);
    Read(j, "LaneSmoothSpeed", d.LaneSmoothSpeed);
    Read(j, "IsRotate", d.IsRotate);
    Read(j, "Sensitivity", d.Sensitivity);
    Read(j, "LaneAngle", d.LaneAngle);
    Order(d.XMinMaxValue);
    Order(d.RotationAngle);
}

void from_json(const nlohmann::json& j, VirtualCameraTuning& d) {
    Read(j, "FollowOffset", d.FollowOffset);
    Read(j, "Rotation", d.Rotation);
    Read(j, "FieldOfView", d.FieldOfView);
    Read(j, "Damping", d.Damping);
    Read(j, "NoiseAmplitude", d.NoiseAmplitude);
    Read(j, "NoiseFrequency", d.NoiseFrequency);
}

void from_json(const nlohmann::json& j, PlayerTuning& d) {
    if (j.contains("Player") && j["Player"].is_object()) {
        Read(j["Player"], "MovementSpeed", d.Player.MovementSpeed);
        Read(j["Player"], "MovementMiniSpeed", d.Player.MovementMiniSpeed);
    }
    Read(j, "FireSpeedDivisionValue", d.FireSpeedDivisionValue);
    Read(j, "MainHandPosition", d.MainHandPosition);
    Read(j, "SecondHandMoveX", d.SecondHandMoveX);
    Read(j, "ThirdHandMoveX", d.ThirdHandMoveX);
    Read(j, "CameraBlendSeconds", d.CameraBlendSeconds);
    static constexpr const char* kCameraNames[5] = {"Start", "Game", "GameMini", "End", "EndReward"};
    if (j.contains("Cameras") && j["Cameras"].is_object())
        for (size_t i = 0; i < d.Cameras.size(); ++i)
            if (j["Cameras"].contains(kCameraNames[i])) from_json(j["Cameras"][kCameraNames[i]], d.Cameras[i]);
}

PlayerSwipeData PlayerSwipeData::Load() { return engine::Resources::LoadSettings(ResourceName, PlayerSwipeData{}); }

PlayerTuning PlayerTuning::BuiltIn() {
    PlayerTuning t;
    auto& c = t.Cameras;
    c[size_t(CameraPhase::Start)].FollowOffset = {0, 3.5f, -5.5f};
    c[size_t(CameraPhase::Start)].Rotation = {20.f, 0, 0};
    c[size_t(CameraPhase::Game)].FollowOffset = {0, 5.f, -7.f};
    c[size_t(CameraPhase::Game)].Rotation = {28.f, 0, 0};
    c[size_t(CameraPhase::GameMini)].FollowOffset = {0, 7.f, -8.f};
    c[size_t(CameraPhase::GameMini)].Rotation = {35.f, 0, 0};
    c[size_t(CameraPhase::End)].FollowOffset = {0, 3.96f, -5.f};
    c[size_t(CameraPhase::End)].Rotation = {22.2f, 0, 0};
    c[size_t(CameraPhase::EndReward)].FollowOffset = {0, 8.f, -10.f};
    c[size_t(CameraPhase::EndReward)].Rotation = {30.f, 0, 0};
    return t;
}

PlayerTuning PlayerTuning::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

} // namespace Game
