#pragma once
// The kit's general settings asset: whether the loading screen, the kit sounds and
// vibration are used, and their settings. Loaded by name from the resources; a
// missing or damaged file gives the built-in values.
#include <optional>

#include <nlohmann/json.hpp>

#include "kit/shell/LoadingScreenData.h"

namespace Trellan {

struct GameSettingData {
    static constexpr const char* ResourceName = "settings/GameSettingData";

    bool General = true;
    // None: the next scene is loaded at once, without a loading screen.
    std::optional<Trellan::LoadingScreenData> LoadingScreenData;
    // The review prompt's settings, read by the rate-us prompt.
    nlohmann::json RateUsData;
    bool Sounds = true;
    // The kit's sound and music sets, read by the audio services; none when absent.
    std::optional<nlohmann::json> SoundData;
    std::optional<nlohmann::json> MusicData;
    bool Haptics = true;

    // The asset, or the built-in values (loading screen without fade, no sound sets).
    static GameSettingData Load();
    static GameSettingData BuiltIn();
};

void ReadSettings(const engine::SettingsNode& n, GameSettingData& d);

} // namespace Trellan
