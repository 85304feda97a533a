#pragma once
// The outside SDKs' ids and keys, from the settings asset "SDKHelperSettings". The
// repository's asset holds placeholders; a release build ships its own. Keys are
// handed to their SDK and written nowhere else.
#include <string>

#include "engine/resources/SettingsReader.h"

namespace Trellan {

struct SDKKeyIdentifierData {
    static constexpr const char* ResourceName = "settings/SDKHelperSettings";

    std::string AppLovinSdkKey;
    std::string AppLovinAndroidBannerAdUnitId;
    std::string AppLovinAndroidInterstitialAdUnitId;
    std::string AppLovinAndroidRewardedAdUnitId;
    std::string AppLovinIOSBannerAdUnitId;
    std::string AppLovinIOSInterstitialAdUnitId;
    std::string AppLovinIOSRewardedAdUnitId;
    // The analytics SDK behind ByteBrewAnalytics.
    std::string AnalyticsGameId;
    std::string AnalyticsSecretKey;
    // The social-network SDK.
    std::string SocialAppId;
    std::string SocialClientToken;

    // `current` with each value of the asset that is not empty written over it; a
    // missing asset leaves it as it is.
    static SDKKeyIdentifierData Load(const SDKKeyIdentifierData& current = {});
};

void ReadSettings(const engine::SettingsNode& n, SDKKeyIdentifierData& d);

} // namespace Trellan
