#pragma once
// The ad-related switches the game reads, and the privacy policy's address.
#include <string>

#include <nlohmann/json.hpp>

namespace Trellan {

struct SDKSettingData {
    static constexpr const char* ResourceName = "settings/SDKSettingData";

    bool IsUpgradeButtonRewardedActive = false;
    bool IsInfiniteUpgradeRewarded = false;
    int InterstitialStartLevel = 3;
    std::string PrivacyUrl;

    static SDKSettingData Load();
};

void from_json(const nlohmann::json& j, SDKSettingData& d);

} // namespace Trellan
