/*
 * Fills the SDK ids and keys from a settings asset on top of values the caller already has. Load
 * passes those values to the resource loader, and ReadSettings copies the non-empty entries of a
 * settings node over them, field by field.
 */
#include "kit/services/SDKKeyIdentifierData.h"

#include <utility>

#include "engine/resources/Resources.h"

namespace Trellan {

SDKKeyIdentifierData SDKKeyIdentifierData::Load(const SDKKeyIdentifierData& current) {
    return engine::Resources::LoadSettings(ResourceName, current);
}

void ReadSettings(const engine::SettingsNode& n, SDKKeyIdentifierData& d) {
    // Each row ties an asset key to the member it fills, so a new setting needs a row here as well
    // as a member.
    std::pair<const char*, std::string*> fields[] = {
        {"AppLovinSdkKey", &d.AppLovinSdkKey},
        {"AppLovinAndroidBannerAdUnitId", &d.AppLovinAndroidBannerAdUnitId},
        {"AppLovinAndroidInterstitialAdUnitId", &d.AppLovinAndroidInterstitialAdUnitId},
        {"AppLovinAndroidRewardedAdUnitId", &d.AppLovinAndroidRewardedAdUnitId},
        {"AppLovinIOSBannerAdUnitId", &d.AppLovinIOSBannerAdUnitId},
        {"AppLovinIOSInterstitialAdUnitId", &d.AppLovinIOSInterstitialAdUnitId},
        {"AppLovinIOSRewardedAdUnitId", &d.AppLovinIOSRewardedAdUnitId},
        {"AnalyticsGameId", &d.AnalyticsGameId},
        {"AnalyticsSecretKey", &d.AnalyticsSecretKey},
        {"SocialAppId", &d.SocialAppId},
        {"SocialClientToken", &d.SocialClientToken},
    };
    for (auto [key, field] : fields) {
        // An empty value in the asset keeps the one in hand.
        std::string value;
        // Read into a fresh local, so an empty entry can be detected before the field is touched.
        n.String(key, value);
        if (!value.empty()) *field = std::move(value);
    }
}

} // namespace Trellan
