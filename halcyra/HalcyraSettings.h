#pragma once
// The SDK's settings asset (resources/HalcyraSettings/) and its ad
// settings, which the app-settings download overwrites in memory. The service
// credentials and the settings service's address are build settings of their own
// (HalcyraBuildSettings), never part of this asset and never logged.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "halcyra/HalcyraLogger.h"
#include "halcyra/OutsideSdks.h"

namespace engine {
class SettingsNode;
}

namespace halcyra {

enum class AdType : uint8_t { Banner = 1, Interstitial = 2, Rewarded = 4, All = 7 };
constexpr AdType operator|(AdType a, AdType b) { return AdType(uint8_t(a) | uint8_t(b)); }
constexpr AdType operator&(AdType a, AdType b) { return AdType(uint8_t(a) & uint8_t(b)); }
constexpr AdType operator~(AdType a) { return AdType(~uint8_t(a) & 7); }
constexpr bool Any(AdType a) { return uint8_t(a) != 0; }

// Three AdType flags in groups of three bits, the first format in the high group.
enum class AdInitializationOrder : uint16_t {
    Banner_Inter_Reward = 84,
    Banner_Reward_Inter = 98,
    Inter_Banner_Reward = 140,
    Inter_Reward_Banner = 161,
    Reward_Banner_Inter = 266,
    Reward_Inter_Banner = 273,
};

enum class Platform { Android = 0, iOS = 1, Amazon = 2 };

// An app-settings download in flight; done once its answer was applied on the main thread.
struct AppSettingsOperation {
    std::atomic<bool> done{false};
};
const char* PlatformName(Platform p);

struct PlayOnPosition {
    bool useScreenPositioning = false;
    LogoPosition playOnLogoAnchor = LogoPosition::TopLeft;
    int playOnLogoOffsetX = 0;
    int playOnLogoOffsetY = 150;
    int playOnLogoSize = 64;
};

struct AdSettings {
    bool initializeOnLoad = true;
    bool showBannerOnLoad = true;
    AdInitializationOrder adInitializationOrder = AdInitializationOrder::Banner_Inter_Reward;
    float adInitializationDelay = 1;
    float interstitialInterval = 30;
    bool resetTimerOnRewarded = true;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    std::string AOS_IS_AdUnitID, AOS_RV_AdUnitID, AOS_BN_AdUnitID;
    std::string AOS_APS_AppID, AOS_APS_IS_SlotID, AOS_APS_RV_SlotID, AOS_APS_BN_SlotID;
    std::string AOS_PlayOnApiKey;
    std::string AOS_AdvertyApiKey;
    std::string iOS_IS_AdUnitID, iOS_RV_AdUnitID, iOS_BN_AdUnitID, iOS_APS_AppID, iOS_APS_IS_SlotID,
        iOS_APS_RV_SlotID, iOS_APS_BN_SlotID, iOS_PlayOnApiKey, iOS_storeID, iOS_AdvertyApiKey;
    bool showPlayOnAfterInterstitial = true;
    int playOnInterstitialCount = 2;
    bool initializeAdvertyOnAwake = true;
    PlayOnPosition playOnPosition;

    // Read-only views over the Android fields.
    const std::string& interstitialAdUnitId() const { return AOS_IS_AdUnitID; }
    const std::string& rewardedAdUnitId() const { return AOS_RV_AdUnitID; }
    const std::string& bannerAdUnitId() const { return AOS_BN_AdUnitID; }
    const std::string& playOnAPIKey() const { return AOS_PlayOnApiKey; }
    const std::string& advertyApiKey() const { return AOS_AdvertyApiKey; }
    const std::string& apsAppId() const { return AOS_APS_AppID; }
    const std::string& apsInterstitialSlotId() const { return AOS_APS_IS_SlotID; }
    const std::string& apsRewardedSlotId() const { return AOS_APS_RV_SlotID; }
    const std::string& apsBannerSlotId() const { return AOS_APS_BN_SlotID; }
    bool hasInterstitial() const { return !AOS_IS_AdUnitID.empty(); }
    bool hasRewarded() const { return !AOS_RV_AdUnitID.empty(); }
    bool hasBanner() const { return !AOS_BN_AdUnitID.empty(); }
    bool HasAPSKey() const { return !AOS_APS_AppID.empty(); }
    bool HasAPSKey(AdType adType) const;

    // Downloads this app's ids and keys over the platform's fields (in memory).
    // Always completes: failures are logged and the fields keep their values.
    std::shared_ptr<AppSettingsOperation> GetAppSettings(Platform platform, const std::string& bundleId,
                                                         std::shared_ptr<std::atomic<bool>> cancellation = nullptr);
};

class HalcyraSettings {
public:
    bool initializeOnLaunch = true;
    float initializationDelay = 1.5f;
    LogLevel logLevel = LogLevel::Warning;
    bool isTestMode = false;
    halcyra::AdSettings adSettings;
    std::string gameKey;
    std::string companyLogo;   // image resource name; the splash screen's
    std::string gameSceneName; // scene the splash screen loads

    // The one settings asset, looked up on first use and cached. With none or
    // several the error is written once and the answer stays null.
    static HalcyraSettings* Instance();
    static halcyra::AdSettings* AdSettings();
    static LogLevel GetLogLevel();
    static void SetLogLevel(LogLevel level);

    // Forgets the cached asset (tests, and a fresh start of the SDK).
    static void ResetCache();
    // Uses these settings from now on instead of the resource (tests).
    static void UseForTests(const HalcyraSettings& settings);
};

// Build settings that are not part of the asset: the service credentials (values
// supplied with the build; the repository holds placeholders), the settings
// service's address (empty: no download, the backup stands) and its time limits.
struct HalcyraBuildSettings {
    std::string mediationSdkKey;
    std::string attributionApiKey;
    std::string attributionSecret;
    std::string appSettingsBaseAddress;
    std::string bundleId = "com.example.gearrunner";
    long connectTimeoutMs = 5000;
    long requestTimeoutMs = 10000;

    // Resource "settings/HalcyraBuildSettings"; built-in values when it is missing.
    static HalcyraBuildSettings& Get();
    static void UseForTests(const HalcyraBuildSettings& settings);
    static void ResetCache();
};

void from_json(const nlohmann::json& j, AdSettings& s);
void from_json(const nlohmann::json& j, HalcyraSettings& s);
void ReadSettings(const engine::SettingsNode& n, HalcyraBuildSettings& s);

} // namespace halcyra
