#pragma once
// Typed sound ids of the clip table; the numbers group them (1xx buttons, 2xx the
// gun, 3xx the level, 4xx road pickups, 5xx the evolve button).
#include <optional>
#include <string_view>

namespace Trellan {

enum class AudioClipType : int {
    None = 0,
    ButtonSuccess = 100,
    ButtonError = 101,
    GunFire = 201,
    BulletHit = 202,
    CapacityWheelHit = 203,
    LevelCompleted = 301,
    EvolveCollected = 401,
    GunEvolved = 402,
    CapacityIncreased = 403,
    BulletAdded = 404,
    OrbCracked = 405,
    GateHit = 406,
    Increment = 501,
};

// Every type in number order, with the name the clip table uses.
struct AudioClipTypeName {
    AudioClipType type;
    std::string_view name;
};
inline constexpr AudioClipTypeName kAudioClipTypes[] = {
    {AudioClipType::None, "None"},
    {AudioClipType::ButtonSuccess, "ButtonSuccess"},
    {AudioClipType::ButtonError, "ButtonError"},
    {AudioClipType::GunFire, "GunFire"},
    {AudioClipType::BulletHit, "BulletHit"},
    {AudioClipType::CapacityWheelHit, "CapacityWheelHit"},
    {AudioClipType::LevelCompleted, "LevelCompleted"},
    {AudioClipType::EvolveCollected, "EvolveCollected"},
    {AudioClipType::GunEvolved, "GunEvolved"},
    {AudioClipType::CapacityIncreased, "CapacityIncreased"},
    {AudioClipType::BulletAdded, "BulletAdded"},
    {AudioClipType::OrbCracked, "OrbCracked"},
    {AudioClipType::GateHit, "GateHit"},
    {AudioClipType::Increment, "Increment"},
};

constexpr std::string_view ToString(AudioClipType type) {
    for (const auto& t : kAudioClipTypes)
        if (t.type == type) return t.name;
    return {};
}

constexpr std::optional<AudioClipType> AudioClipTypeFromName(std::string_view name) {
    for (const auto& t : kAudioClipTypes)
        if (t.name == name) return t.type;
    return std::nullopt;
}

} // namespace Trellan
