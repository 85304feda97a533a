#pragma once
// Vibration kinds and the bridge to the device's vibrator: one operation per kind,
// each a short authored pattern. The device bridge plays the patterns through the
// engine's rumble (silent where the device has none); tests bind the recording one.
#include <array>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/haptics/Rumble.h"

namespace engine {
class SettingsNode;
}

namespace Trellan {

enum class HapticType : int { Selection = 0, Success = 1, Warning = 2, Failure = 3, Default = 4, Light = 5, Medium = 6, Heavy = 7 };
inline constexpr int kHapticTypeCount = 8;
inline constexpr const char* kHapticTypeNames[kHapticTypeCount] = {"Selection", "Success", "Warning", "Failure",
                                                                   "Default",   "Light",   "Medium",  "Heavy"};

class IHapticsBridge {
public:
    virtual ~IHapticsBridge() = default;
    virtual void Selection() = 0;
    virtual void Success() = 0;
    virtual void Warning() = 0;
    virtual void Failure() = 0;
    virtual void Default() = 0;
    virtual void Light() = 0;
    virtual void Medium() = 0;
    virtual void Heavy() = 0;
};

// Calls the bridge operation named like the kind; a number outside 0..7 does nothing.
void CallBridge(IHapticsBridge& bridge, HapticType type);

// The eight patterns (pulses of a duration and a strength), a settings asset.
struct HapticPatterns {
    static constexpr const char* ResourceName = "settings/HapticPatterns";
    std::array<std::vector<engine::RumblePulse>, kHapticTypeCount> patterns;

    static HapticPatterns BuiltIn();
    static HapticPatterns Load();
    const std::vector<engine::RumblePulse>& Of(HapticType type) const { return patterns[size_t(type)]; }
};
void from_json(const nlohmann::json& j, HapticPatterns& p);
void ReadSettings(const engine::SettingsNode& n, HapticPatterns& p);

// The device's vibrator through the runtime's rumble.
class RumbleHapticsBridge final : public IHapticsBridge {
public:
    RumbleHapticsBridge(engine::Rumble& rumble, HapticPatterns patterns) : rumble_(rumble), patterns_(std::move(patterns)) {}
    void Selection() override { Play(HapticType::Selection); }
    void Success() override { Play(HapticType::Success); }
    void Warning() override { Play(HapticType::Warning); }
    void Failure() override { Play(HapticType::Failure); }
    void Default() override { Play(HapticType::Default); }
    void Light() override { Play(HapticType::Light); }
    void Medium() override { Play(HapticType::Medium); }
    void Heavy() override { Play(HapticType::Heavy); }
    const HapticPatterns& patterns() const { return patterns_; }

private:
    void Play(HapticType type) { rumble_.Play(patterns_.Of(type)); }
    engine::Rumble& rumble_;
    HapticPatterns patterns_;
};

// Records the kinds asked for, in order.
class RecordingHapticsBridge final : public IHapticsBridge {
public:
    void Selection() override { calls.push_back(HapticType::Selection); }
    void Success() override { calls.push_back(HapticType::Success); }
    void Warning() override { calls.push_back(HapticType::Warning); }
    void Failure() override { calls.push_back(HapticType::Failure); }
    void Default() override { calls.push_back(HapticType::Default); }
    void Light() override { calls.push_back(HapticType::Light); }
    void Medium() override { calls.push_back(HapticType::Medium); }
    void Heavy() override { calls.push_back(HapticType::Heavy); }
    std::vector<HapticType> calls;
};

} // namespace Trellan
