/*
 * Runs the ad formats on top of the SDK interfaces they are given. The fullscreen formats form a
 * loop: load, show, announce the end of the show, load again, with a failed load going through a
 * delayed retry shared with the banner. The audio logo waits for its SDK to finish initializing
 * before it owns an ad unit, and can then be shown by hand or on a count of closed interstitials.
 * Handlers and timers capture the format by raw pointer, so they depend on the base class's life
 * token and unsubscribe list, which disposal and destruction both shut down.
 */
#include "halcyra/AdTypes.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Async.h"
#include "engine/core/Runtime.h"
#include "halcyra/AdsManager.h"
#include "halcyra/HalcyraLogger.h"
#include "halcyra/Privacy.h"

namespace halcyra {
namespace {

// Real time, so the interstitial interval keeps running while game time is stopped.
float Now() { return engine::Time::realtimeSinceStartup(); }

// Gives the shortest text that reads back as the same float, so 2.5 becomes "2.5". to_chars writes
// no terminating zero, which is why the string is built from the end pointer.
std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

const AdSettings& CurrentAdSettings() {
    static const AdSettings builtIn;
    const AdSettings* s = HalcyraSettings::AdSettings();
    return s ? *s : builtIn;
}

// ---- base -------------------------------------------------------------------

AdTypeBase::~AdTypeBase() {
    EndLife();
    UnsubscribeAll();
}

// Each entry holds a reference to its event, so that event must still exist when this runs.
// Clearing the list makes a second call harmless, as when the destructor follows Dispose.
void AdTypeBase::UnsubscribeAll() {
    for (auto& u : unsubscribe_) u();
    unsubscribe_.clear();
}

// The counter belongs to the calling format, whose loaded handler sets it back to 0. It is raised
// and capped before the wait is computed: the first failure gives 1 * 25 = 25 s, and a fourth in a
// row stays at 3 * 25 = 75 s. The delay is tied to the life token, so a load callback holding a
// raw pointer does not run after EndLife.
void AdTypeBase::ScheduleRetry(int& retryAttempt, std::function<void()> load) {
    retryAttempt = std::min(retryAttempt + 1, FullscreenAdType::MaxRetryCount);
    const float wait = float(retryAttempt * FullscreenAdType::RetryInterval);
    engine::Async::Delay(engine::LifeRef(life_), wait, std::move(load), engine::TimeKind::Realtime);
}

void FullscreenAdType::RetryLoad() {
    ScheduleRetry(_retryAttempt, [this] { Load(); });
}

// ---- banner -----------------------------------------------------------------

Banner::Banner(IMediationSdk& mediation) : mediation_(mediation) {
    HalcyraLogger::Info("Createing Banner Ad");
    Subscribe(mediation_.OnBannerAdLoadFailed, [this](const std::string&, const ErrorInfo& error) {
        HalcyraLogger::Info(std::string("Banner ad failed to load with error code: ") + ErrorCodeName(error.code) +
                            ", and message: " + error.message);
        ScheduleRetry(_retryAttempt, [this] { Create(); });
    });
    Subscribe(mediation_.OnBannerAdLoaded, [this](const std::string&, const AdInfo&) { _retryAttempt = 0; });
    Create();
}

// With the format inactive this returns before setting the created flag, so a later Show tries to
// create the banner again.
void Banner::Create() {
    if (!AdsManager::IsAdTypeActive(AdType::Banner)) return;
    const AdSettings& s = CurrentAdSettings();
    mediation_.CreateBanner(s.AOS_BN_AdUnitID, s.bannerPosition);
    // Must be set before Show, which calls Create whenever the flag is false; otherwise the two
    // would call each other without end.
    _isBannerCreated = true;
    if (s.showBannerOnLoad) Show();
}

bool Banner::Show() {
    HalcyraLogger::Info("Show Banner");
    if (!_isBannerCreated) {
        HalcyraLogger::Info("Banner is not created yet");
        Create();
    }
    mediation_.ShowBanner(CurrentAdSettings().AOS_BN_AdUnitID);
    _isBannerDisplayed = true;
    return true;
}

void Banner::Hide() {
    HalcyraLogger::Info("Hide Banner");
    mediation_.HideBanner(CurrentAdSettings().AOS_BN_AdUnitID);
    _isBannerDisplayed = false;
}

// Handlers and the pending retry are ended before the banner is hidden and destroyed, so a late
// failure or timer cannot create it again afterwards.
void Banner::Dispose() {
    UnsubscribeAll();
    EndLife();
    HalcyraLogger::Info("Disposing Banner Ad");
    Hide();
    mediation_.DestroyBanner(CurrentAdSettings().AOS_BN_AdUnitID);
}

// ---- interstitial -----------------------------------------------------------

Interstitial::Interstitial(IMediationSdk& mediation) : mediation_(mediation) {
    HalcyraLogger::Info("Createing Interstitial Ad");
    Subscribe(mediation_.OnInterstitialLoaded, [this](const std::string&, const AdInfo& info) {
        _retryAttempt = 0;
        HalcyraLogger::Debug("Interstitial ad loaded");
        HalcyraLogger::Debug(info.ToString());
    });
    Subscribe(mediation_.OnInterstitialLoadFailed, [this](const std::string&, const ErrorInfo&) { RetryLoad(); });
    // A failed display and a normal close both end the show, so both raise OnAfterShow and request
    // the next ad. Code waiting for the end of a show is therefore released even if nothing
    // appeared.
    auto afterShow = [this] {
        OnAfterShow.Raise();
        Load();
    };
    Subscribe(mediation_.OnInterstitialAdFailedToDisplay,
              [afterShow](const std::string&, const ErrorInfo&, const AdInfo&) { afterShow(); });
    Subscribe(mediation_.OnInterstitialHidden, [afterShow](const std::string&, const AdInfo&) { afterShow(); });
    // Only a close restarts the interval. After a failed display the timestamp is unchanged, so
    // the next attempt is not held back by it.
    Subscribe(mediation_.OnInterstitialHidden, [this](const std::string&, const AdInfo&) { ResetTimer(); });
    // This setting is read once, at construction; changing it later neither adds nor removes these
    // subscriptions. When it is on, a rewarded ad also pushes the next interstitial back by a full
    // interval.
    if (CurrentAdSettings().resetTimerOnRewarded) {
        Subscribe(mediation_.OnRewardedAdHidden, [this](const std::string&, const AdInfo&) { ResetTimer(); });
        Subscribe(mediation_.OnRewardedAdReceivedReward,
                  [this](const std::string&, const Reward&, const AdInfo&) { ResetTimer(); });
    }
    Load();
}

void Interstitial::Load() {
    const std::string& id = CurrentAdSettings().AOS_IS_AdUnitID;
    if (AdsManager::IsAdTypeActive(AdType::Interstitial) && !mediation_.IsInterstitialReady(id))
        mediation_.LoadInterstitial(id);
}

bool Interstitial::IsReady() { return mediation_.IsInterstitialReady(CurrentAdSettings().AOS_IS_AdUnitID); }

// Readiness is checked before the interval, so a call that comes too early can still start a
// missing load. True means the SDK was asked to show the ad; the outcome arrives through the
// display-failed or hidden handlers.
bool Interstitial::Show() {
    if (!IsReady()) {
        HalcyraLogger::Info("Interstitial ad is not loaded yet");
        Load();
        return false;
    }
    const float interval = CurrentAdSettings().interstitialInterval;
    // The timestamp starts at 0 and time counts from startup, so the first interstitial also waits
    // a full interval. With an interval of 30, a call at 20 s is refused with 10 seconds left to
    // wait.
    if (Now() >= _lastInterstitialTimestamp + interval) {
        OnBeforeShow.Raise();
        HalcyraLogger::Info("Show Interstitial");
        mediation_.ShowInterstitial(CurrentAdSettings().AOS_IS_AdUnitID);
        return true;
    }
    HalcyraLogger::Info("You are trying to show interstitial ad too frequently.\nPlease wait " +
                        FloatText(GetTimeUntilNextInterstitial()) + " seconds before showing another Interstitial");
    return false;
}

// Goes negative once the interval has passed: with the last reset at 100 and an interval of 30, it
// gives 10 at time 120 and -10 at time 140.
float Interstitial::GetTimeUntilNextInterstitial() const {
    return _lastInterstitialTimestamp + CurrentAdSettings().interstitialInterval - Now();
}

void Interstitial::ResetTimer() { _lastInterstitialTimestamp = Now(); }

void Interstitial::Dispose() {
    HalcyraLogger::Info("Disposing Interstitial Ad");
    UnsubscribeAll();
    EndLife();
}

// ---- rewarded ---------------------------------------------------------------

Rewarded::Rewarded(IMediationSdk& mediation) : mediation_(mediation) {
    HalcyraLogger::Info("Createing Rewarded Ad");
    Subscribe(mediation_.OnRewardedAdLoaded, [this](const std::string&, const AdInfo&) { _retryAttempt = 0; });
    Subscribe(mediation_.OnRewardedAdLoadFailed, [this](const std::string&, const ErrorInfo&) { RetryLoad(); });
    auto afterShow = [this] {
        OnAfterShow.Raise();
        Load();
    };
    Subscribe(mediation_.OnRewardedAdFailedToDisplay,
              [afterShow](const std::string&, const ErrorInfo&, const AdInfo&) { afterShow(); });
    Subscribe(mediation_.OnRewardedAdDisplayed, [](const std::string&, const AdInfo&) {});
    Subscribe(mediation_.OnRewardedAdHidden, [afterShow](const std::string&, const AdInfo&) { afterShow(); });
    Subscribe(mediation_.OnRewardedAdReceivedReward, [this](const std::string&, const Reward&, const AdInfo&) {
        // Each show grants at most once.
        if (auto reward = std::move(_onRewarded)) {
            // A moved-from std::function has an unspecified state, so it is emptied explicitly.
            // This comes before the call so that a reward callback may itself set the next reward
            // without losing it.
            _onRewarded = nullptr;
            reward();
        }
    });
    Load();
}

void Rewarded::Load() {
    const std::string& id = CurrentAdSettings().AOS_RV_AdUnitID;
    // A disabled rewarded format loads nothing more, like the interstitial.
    if (AdsManager::IsAdTypeActive(AdType::Rewarded) && !mediation_.IsRewardedAdReady(id))
        mediation_.LoadRewardedAd(id);
}

bool Rewarded::IsReady() { return mediation_.IsRewardedAdReady(CurrentAdSettings().AOS_RV_AdUnitID); }

// No interval applies here, unlike the interstitial. The reward is not granted by this call but by
// the received-reward handler.
bool Rewarded::Show() {
    if (!IsReady()) {
        HalcyraLogger::Info("Rewarded ad is not loaded yet");
        Load();
        return false;
    }
    OnBeforeShow.Raise();
    HalcyraLogger::Info("Show Rewarded");
    mediation_.ShowRewardedAd(CurrentAdSettings().AOS_RV_AdUnitID);
    return true;
}

void Rewarded::Dispose() {
    HalcyraLogger::Info("Disposing Rewarded Ad");
    UnsubscribeAll();
    EndLife();
    // Releases whatever the callback captured, which could otherwise stay alive as long as this
    // object.
    _onRewarded = nullptr;
}

// ---- audio logo -------------------------------------------------------------

PlayOn::PlayOn(IAudioLogoSdk& sdk, IMediationSdk* mediation, IAttributionSdk* attribution)
    : sdk_(sdk), mediation_(mediation), attribution_(attribution) {}

// A count of zero or less means manual showing. ScheduleStep takes a remainder by this count, so
// it must not be zero there.
bool PlayOn::AutomaticSchedule() const {
    const AdSettings& s = CurrentAdSettings();
    return s.showPlayOnAfterInterstitial && s.playOnInterstitialCount > 0;
}

// Handlers are attached before the SDK is started, so an early finish or failure is not missed.
// Whether closed interstitials drive the logo is decided here, and without a mediation SDK they
// never do.
void PlayOn::Initialize() {
    Subscribe(sdk_.OnInitializationFinished, [this] { OnInitializationFinished(); });
    Subscribe(sdk_.OnInitializationFailed, [](int code, const std::string& message) {
        HalcyraLogger::Error("PlayOn initialization failed with error code " + std::to_string(code) +
                             " and message " + message);
    });
    if (AutomaticSchedule() && mediation_)
        Subscribe(mediation_->OnInterstitialHidden, [this](const std::string&, const AdInfo&) { ScheduleStep(); });
    const AdSettings& s = CurrentAdSettings();
    sdk_.Initialize(s.AOS_PlayOnApiKey, s.iOS_storeID);
}

void PlayOn::OnInitializationFinished() {
    if (_adUnit) return; // the finished callback is handled once
    const PlayOnPosition& p = CurrentAdSettings().playOnPosition;
    _adUnit = sdk_.CreateAudioLogoAdUnit();
    if (!_adUnit) return;
    _adUnit->SetLogoPosition(p.playOnLogoAnchor, p.playOnLogoOffsetX, p.playOnLogoOffsetY, p.playOnLogoSize);
    // The consent string is passed on only when the applicability flag is exactly 1; the
    // do-not-sell flag below is sent regardless, as the inverse of the consent flag.
    if (Privacy::IS_GDPR_APPLICABLE() == 1) sdk_.SetGdprConsent(Privacy::HAS_ATT_CONSENT, Privacy::TCString());
    sdk_.SetDoNotSellPrivacyString(!Privacy::HAS_ATT_CONSENT, Privacy::CCPA_STRING);
    sdk_.SetIsChildDirected(false);
    Subscribe(_adUnit->OnImpression, [this](const AudioLogoImpression& impression) {
        if (!attribution_) return;
        AdRevenueRecord r;
        r.adPlatform = AD_PLATFORM;
        r.currency = AD_CURRENCY;
        // The reported figure is divided by 1000, so an impression revenue of 2.5 is recorded as
        // 0.0025.
        r.revenue = impression.revenue / 1000.0;
        r.placementName = impression.placementId;
        r.networkName = impression.adType;
        attribution_->AdRevenue(r);
    });
}

// Pause changes are passed on only once the ad unit exists; earlier ones are dropped, not queued.
void PlayOn::OnApplicationPause(bool paused) {
    if (!_adUnit) return;
    HalcyraLogger::Info(std::string("PlayOn OnApplicationPause(") + (paused ? "True" : "False") + ")");
    sdk_.OnApplicationPause(paused);
}

// Ready means the SDK is initialized, not that a logo can be shown; Show checks the ad unit's
// availability separately.
bool PlayOn::IsReady() {
    if (sdk_.IsInitialized()) return true;
    HalcyraLogger::Info("PlayOn is not initialized");
    return false;
}

bool PlayOn::Show() {
    if (AutomaticSchedule()) {
        HalcyraLogger::Warn("PlayOn is set to show after " + std::to_string(CurrentAdSettings().playOnInterstitialCount) +
                            ". Do you really want to manually show PlayOn?");
        return false;
    }
    if (_adUnit && _adUnit->IsAdAvailable()) {
        HalcyraLogger::Info("Show PlayOn");
        _adUnit->ShowAd();
        return true;
    }
    HalcyraLogger::Info("PlayOn Ad Unit is not available yet");
    return false;
}

// Counts closed interstitials and shows on the first of each group: with a count of 3, the closes
// numbered 0, 3 and 6 show a logo. If none is available at 3, the counter goes back to 3 and the
// next close tries again, so the rest of the schedule shifts by one close.
void PlayOn::ScheduleStep() {
    const int n = _shownCount;
    _shownCount = n + 1;
    if (n % CurrentAdSettings().playOnInterstitialCount != 0) return;
    if (_adUnit && _adUnit->IsAdAvailable()) {
        _adUnit->ShowAd();
    } else {
        HalcyraLogger::Info("PlayOn Ad Unit is not available yet");
        _shownCount = n; // the next close tries again
    }
}

void PlayOn::Hide() {
    HalcyraLogger::Info("Hide PlayON");
    if (_adUnit) _adUnit->CloseAd();
}

// The logo position argument is ignored. Linking is refused when the settings use screen
// positioning, because the logo then keeps the anchor and offsets it was given on creation.
bool PlayOn::LinkLogoToRectTransform(LogoPosition, engine::ui::RectTransform* rectTransform, engine::ui::Canvas* canvas) {
    if (!_adUnit) {
        HalcyraLogger::Error("PlayOn is not initialized!");
        return false;
    }
    if (CurrentAdSettings().playOnPosition.useScreenPositioning) {
        HalcyraLogger::Info("Using legacy PlayOn positioning! Do not use PlayOnAnchor");
        return false;
    }
    _adUnit->LinkLogoToRect(rectTransform, canvas);
    return true;
}

// Unsubscribing must come before the ad unit is destroyed, since removing the impression handler
// reaches into an event owned by that unit.
void PlayOn::Dispose() {
    UnsubscribeAll();
    EndLife();
    if (_adUnit) {
        _adUnit->Dispose();
        _adUnit.reset();
    }
}

// ---- in-game ad -------------------------------------------------------------

Adverty::Adverty(IInGameAdSdk& sdk, engine::SceneCamera* camera) : sdk_(sdk) {
    HalcyraLogger::Info("Initializing Adverty");
    // The privacy values are read once here, so a later consent change does not reach the SDK
    // through this object.
    InGameUserData user{Privacy::TCString(), Privacy::IS_GDPR_APPLICABLE(), Privacy::CCPA_STRING};
    sdk_.Init(CurrentAdSettings().AOS_AdvertyApiKey, true, !Privacy::HAS_ATT_CONSENT, user);
    sdk_.SetMainCamera(camera);
}

void Adverty::SetCamera(engine::SceneCamera* camera) { sdk_.SetMainCamera(camera); }

void Adverty::Dispose() {
    HalcyraLogger::Info("Terminating Adverty");
    sdk_.Terminate();
}

} // namespace halcyra
