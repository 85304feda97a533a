#pragma once
// The ad-related switches the game reads, and the privacy policy's address.
#include <string>

#include "engine/resources/SettingsReader.h"

namespace Trellan {

struct SDKSettingData {
    static constexpr const char* ResourceName = "settings/SDKSettingData";

    bool IsUpgradeButtonRewardedActive = false;
    bool IsInfiniteUpgradeRewarded = false;
    int InterstitialStartLevel = 3;
    std::string PrivacyUrl;

    static SDKSettingData Load();
};

void ReadSettings(const engine::SettingsNode& n, SDKSettingData& d);

} // namespace Trellan
