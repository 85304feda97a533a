/*
 * Declares the calls the SDK makes to outside services and the data that comes back. Commands go
 * out through pure virtual methods, most of which return nothing; results return through Event
 * members, callbacks passed in, or state queries such as IsInitialized. The structs carry values
 * between the two sides, and OutsideSdks gathers one pointer for each service so that a build can
 * bind its own implementations.
 */
#pragma once
// The outside services the SDK drives, each behind an interface: the ad mediation,
// header bidding, the audio-logo and in-game ad SDKs, attribution, analytics, the
// social network and the device. The desktop build binds offline stand-ins
// (halcyra/offline), tests bind the recording fakes (halcyra/RecordingSdks.h).
//
// Callbacks may arrive on any thread; the SDK moves them to the main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "halcyra/Event.h"

namespace engine {
// These engine types are used only through pointers here, so declaring them is enough and their
// headers stay out.
class SceneCamera;
namespace ui { class RectTransform; class Canvas; }
} // namespace engine

namespace halcyra {

// ---- ad mediation ---------------------------------------------------------------

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
const char* BannerPositionName(BannerPosition p);

// Holds values and no pointers, so a copy can be queued for another thread without depending on
// the sender's memory.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat; // "BANNER", "INTER", "REWARDED"
    std::string networkName;
    std::string placement;
    double revenue = 0;
    std::string ToString() const;
};

// The underlying type is int, so a raw code can be cast and keeps its number even when it is not
// listed.
enum class ErrorCode { Unspecified = -1, NoFill = 204, NetworkError = -1000, NetworkTimeout = -1001, NoNetwork = -1009 };
const char* ErrorCodeName(ErrorCode code);

struct ErrorInfo {
    ErrorCode code = ErrorCode::Unspecified;
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

// Loading and showing report nothing to the caller directly: an implementation has to raise the
// matching events below, or the outcome stays unknown.
class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    // Returning from this call does not mean the service is ready; IsInitialized and
    // OnSdkInitialized tell that.
    virtual void InitializeSdk(const std::vector<std::string>& adUnitIds) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;

    // The position is given only at creation. No call moves a banner, so a new position takes
    // DestroyBanner and another CreateBanner.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    Event<> OnSdkInitialized;
    Event<std::string, AdInfo> OnBannerAdLoaded;
    // ErrorInfo names no ad unit, so the leading string is all that can tell one unit's load
    // failure from another's.
    Event<std::string, ErrorInfo> OnBannerAdLoadFailed;
    Event<std::string, AdInfo> OnBannerAdRevenuePaid;
    Event<std::string, AdInfo> OnInterstitialLoaded;
    Event<std::string, ErrorInfo> OnInterstitialLoadFailed;
    // Unlike a load failure, a display failure also carries the AdInfo, because an ad was already
    // there.
    Event<std::string, ErrorInfo, AdInfo> OnInterstitialAdFailedToDisplay;
    Event<std::string, AdInfo> OnInterstitialHidden;
    Event<std::string, AdInfo> OnInterstitialAdRevenuePaid;
    Event<std::string, AdInfo> OnRewardedAdLoaded;
    Event<std::string, ErrorInfo> OnRewardedAdLoadFailed;
    Event<std::string, ErrorInfo, AdInfo> OnRewardedAdFailedToDisplay;
    Event<std::string, AdInfo> OnRewardedAdDisplayed;
    Event<std::string, AdInfo> OnRewardedAdHidden;
    // The reward has an event of its own, apart from OnRewardedAdHidden. Nothing here fixes the
    // order of the two, so a handler should not rely on one.
    Event<std::string, Reward, AdInfo> OnRewardedAdReceivedReward;
    Event<std::string, AdInfo> OnRewardedAdRevenuePaid;
};

// ---- header bidding ------------------------------------------------------------

class IHeaderBiddingSdk {
public:
    virtual ~IHeaderBiddingSdk() = default;
    // This interface has no event or query for the result, so a caller can't learn from it whether
    // the start succeeded.
    virtual void Initialize(const std::string& appId) = 0;
    virtual void SetMediationNetworkToMediation() = 0;
    virtual void SetUseGeoLocation(bool allowed) = 0;
};

// ---- audio-logo ads ------------------------------------------------------------

enum class LogoPosition { TopLeft, TopCenter, TopRight, CenterLeft, Centered, CenterRight, BottomLeft, BottomCenter, BottomRight };

struct AudioLogoImpression {
    std::string adType;
    // Divide by 1000 to get the amount for a single impression: 2.5 here means 0.0025.
    double revenue = 0; // per thousand
    std::string placementId;
};


class IAudioLogoAdUnit {
public:
    virtual ~IAudioLogoAdUnit() = default;
    // Don't cast a BannerPosition to a LogoPosition. The names match but the order differs:
    // Centered is 4 here and 3 there, CenterLeft 3 here and 4 there, so a cast would swap them.
    virtual void SetLogoPosition(LogoPosition position, int xOffset, int yOffset, int size) = 0;
    virtual void LinkLogoToRect(engine::ui::RectTransform* rect, engine::ui::Canvas* canvas) = 0;
    virtual bool IsAdAvailable() const = 0;
    virtual void ShowAd() = 0;
    virtual void CloseAd() = 0;
    virtual void Dispose() = 0;
    Event<AudioLogoImpression> OnImpression;
};

class IAudioLogoSdk {
public:
    virtual ~IAudioLogoSdk() = default;
    virtual void Initialize(const std::string& apiKey, const std::string& storeId) = 0;
    virtual bool IsInitialized() const = 0;
    // The caller owns the unit, and the virtual destructor lets the unique_ptr delete it through
    // the interface. OnImpression is a member of the unit and goes with it, so keep the unit for
    // as long as impressions matter.
    virtual std::unique_ptr<IAudioLogoAdUnit> CreateAudioLogoAdUnit() = 0;
    virtual void SetGdprConsent(bool consent, const std::string& tcString) = 0;
    virtual void SetDoNotSellPrivacyString(bool doNotSell, const std::string& usPrivacyString) = 0;
    virtual void SetIsChildDirected(bool childDirected) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    Event<> OnInitializationFinished;
    // Failure is reported here and not by Initialize, which returns nothing.
    Event<int, std::string> OnInitializationFailed;
};

// ---- in-game ads ---------------------------------------------------------------

struct InGameUserData {
    std::string tcString;
    // An int like the result of IDevice::SharedPreferenceInt, so a stored value fits without
    // conversion.
    int gdprApplies = 0;
    std::string usPrivacyString;
};

class IInGameAdSdk {
public:
    virtual ~IInGameAdSdk() = default;
    // The user's privacy values go in only here; the interface has no setter to change them later.
    virtual void Init(const std::string& apiKey, bool mobileMode, bool restrictUserData, const InGameUserData& user) = 0;
    // Separate from Init, so the camera can be replaced without starting the service again.
    virtual void SetMainCamera(engine::SceneCamera* camera) = 0;
    virtual void Terminate() = 0;
};

// ---- attribution ---------------------------------------------------------------

using AttributeValue = std::variant<std::string, int64_t, double, bool>;
using Attributes = std::vector<std::pair<std::string, AttributeValue>>;

// Unlike AdInfo, this record names the platform and the currency, so its revenue can be read
// without knowing where it came from.
struct AdRevenueRecord {
    std::string adPlatform;
    std::string currency;
    double revenue = 0;
    std::string adUnitId;
    std::string networkName;
    std::string placementName;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Initialize(const std::string& apiKey, const std::string& secret) = 0;
    virtual void RegisterForAdNetworkAttribution() = 0;
    virtual void SetCustomUserId(const std::string& userId) = 0;
    // Inside this class the name Event means these methods and hides the Event template, so an
    // event member added here would have to be written halcyra::Event.
    virtual void Event(const std::string& name) = 0;
    // Attributes given as alternating key and value.
    virtual void Event(const std::string& name, const std::vector<AttributeValue>& keysAndValues) = 0;
    // Pairs keep each key with its value, while the alternating form above relies on an even
    // count: two attributes are two entries here and four there. The vector keeps the order and
    // does not reject a repeated key.
    virtual void EventWithAttributes(const std::string& name, const Attributes& attributes) = 0;
    virtual void AdRevenue(const AdRevenueRecord& record) = 0;
};

// ---- analytics -----------------------------------------------------------------

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableUpdating, UnavailableOther };
const char* DependencyStatusName(DependencyStatus s);

struct AnalyticsParameter {
    std::string name;
    // The alternatives are not in the order of AttributeValue: index 1 is double here and int64_t
    // there, so pick them by type, not by index. A default-made value holds an empty string.
    std::variant<std::string, double, int64_t> value;
};

class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;
    // Answers on a worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    // The SDK's default app object; opaque to the SDK.
    virtual const void* DefaultInstance() = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void LogAppOpen() = 0;
};

// ---- social network ------------------------------------------------------------

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // The callback's flag tells success from failure, so `done` being called does not by itself
    // mean the service can be used.
    virtual void Init(std::function<void(bool succeeded)> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) = 0;
};

// ---- the device ----------------------------------------------------------------

class IDevice {
public:
    virtual ~IDevice() = default;
    virtual std::string Manufacturer() const = 0;
    // The app's default shared preferences (the consent values).
    virtual int SharedPreferenceInt(const std::string& key, int defaultValue) const = 0;
    // A result equal to defaultValue may be a stored value or a missing key. Pass a default that
    // can't be stored where the difference matters.
    virtual std::string SharedPreferenceString(const std::string& key, const std::string& defaultValue) const = 0;
};

// The services a build binds; any may be missing (the SDK then skips that step).
struct OutsideSdks {
    // Plain pointers that own nothing: whoever binds a service must keep it alive while the SDK
    // uses it, and a copy of this struct points at the same services.
    IMediationSdk* mediation = nullptr;
    IAttributionSdk* attribution = nullptr;
    IAnalyticsSdk* analytics = nullptr;
    ISocialSdk* social = nullptr;
    IDevice* device = nullptr;
    // Optional ad SDKs: the ads manager registers a creation hook for each one bound.
    IHeaderBiddingSdk* headerBidding = nullptr;
    // Even when this is bound, its ad units are separate objects that come from
    // CreateAudioLogoAdUnit.
    IAudioLogoSdk* audioLogo = nullptr;
    IInGameAdSdk* inGameAds = nullptr;
};

} // namespace halcyra
