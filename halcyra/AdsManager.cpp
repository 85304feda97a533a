/*
 * Creates the ad formats, drops them, and forwards the host's calls to them, with the state held
 * in one ManagerState behind M(). Initialize stores the request; creation starts there when
 * mediation is already up, or later from PrepareManager. Both queue the coroutine Create, which
 * waits for the settings download, builds the formats one by one and raises OnInitialized.
 * RegisterHooks has to run before Create, since the optional ad SDKs are started only through its
 * hooks. A null pointer in the state means the format does not exist.
 */
#include "halcyra/AdsManager.h"

#include <memory>

#include "engine/core/Async.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Graphics.h"
#include "engine/scene/Renderers.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraLogger.h"
#include "halcyra/MainThreadDispatcher.h"

namespace halcyra {
namespace {

// An empty function means RegisterHooks was given no such SDK, so callers test a hook before
// calling it.
struct Hooks {
    std::function<bool()> playOn;
    std::function<void(engine::SceneCamera*)> adverty;
    std::function<void()> headerBidding;
};

struct ManagerState {
    bool _isInitializeRequested = false;
    AdType _activeAdTypes = AdType::All;
    std::unique_ptr<Banner> _banner;
    std::unique_ptr<Interstitial> _interstitial;
    std::unique_ptr<Rewarded> _rewarded;
    std::unique_ptr<PlayOn> _playOn;
    std::unique_ptr<Adverty> _adverty;
    Hooks hooks;
    // Id of the subscription that feeds OnRewardedAdLoaded. 0 stands for none: Event hands out ids
    // from 1 and ignores a Remove of 0.
    int rewardedLoadedRelay = 0;
};
ManagerState& M() {
    static ManagerState s;
    return s;
}

IMediationSdk* Mediation() { return Halcyra::Sdks().mediation; }
const std::string& IsId() { return CurrentAdSettings().AOS_IS_AdUnitID; }
const std::string& RvId() { return CurrentAdSettings().AOS_RV_AdUnitID; }
const std::string& BnId() { return CurrentAdSettings().AOS_BN_AdUnitID; }

void StartCreation() {
    MainThreadDispatcher::EnqueueCoroutine([] { return AdsManager::Create(); });
}

engine::SceneCamera* MainCamera() {
    engine::Runtime* rt = Halcyra::AttachedRuntime();
    auto* gfx = rt ? rt->FindService<engine::Graphics>() : nullptr;
    return gfx ? gfx->mainCamera() : nullptr;
}

} // namespace

// Needs every bit of adType to be set, while DisableAdType acts on any shared bit.
bool AdsManager::IsAdTypeActive(AdType adType) {
    return (M()._activeAdTypes & adType) == adType;
}

void AdsManager::Initialize(AdType activeAdTypes) {
    ManagerState& m = M();
    if (m._isInitializeRequested) {
        HalcyraLogger::Warn("AdsManager is already initializing or initialized!");
        return;
    }
    // Both fields are stored before the mediation check, because after the early return below
    // PrepareManager relies on them. The flag then stays set, so a second Initialize with other
    // formats changes nothing.
    m._isInitializeRequested = true;
    m._activeAdTypes = activeAdTypes;
    IMediationSdk* mediation = Mediation();
    if (!mediation || !mediation->IsInitialized()) {
        HalcyraLogger::Info("Mediation SDK is not initialized yet. Ads Manager will initialize once it is ready.");
        return;
    }
    HalcyraLogger::Info("Initializing AdsManager..");
    StartCreation();
}

// Second way into creation, for a request that Initialize had to leave waiting. Without a request
// it only logs.
void AdsManager::PrepareManager() {
    HalcyraLogger::Info("Preparing Ads Manager");
    if (M()._isInitializeRequested) StartCreation();
}

// Gives control back at each co_await, so the game keeps running during the download and the
// pauses. If it runs again, formats that already exist are refused by their creators and cost no
// pause.
engine::Task AdsManager::Create() {
    HalcyraSettings* settings = HalcyraSettings::Instance();
    // Ends without raising OnInitialized. The request flag stays set, so the next PrepareManager
    // starts the routine afresh.
    if (!settings || !HalcyraSettings::AdSettings()) {
        HalcyraLogger::Info("Ads Manager is not prepared. It will continue initialization after settings are loaded.");
        co_return;
    }
    IDevice* device = Halcyra::Sdks().device;
    // A missing device counts as Android. For Amazon the download copies nothing, and the ids
    // already in the settings stay in use.
    const Platform platform = device && device->Manufacturer() == "Amazon" ? Platform::Amazon : Platform::Android;
    // The operation also becomes done after a failed answer or when no service is configured, so
    // the wait below then ends with the backup values in place.
    auto download = settings->adSettings.GetAppSettings(platform, HalcyraBuildSettings::Get().bundleId);
    while (!download->done.load()) co_await engine::Async::NextFrame();

    const AdSettings& ads = CurrentAdSettings();
    if (!ads.AOS_APS_AppID.empty() && M().hooks.headerBidding) M().hooks.headerBidding();

    const float delay = ads.adInitializationDelay;
    const unsigned order = unsigned(ads.adInitializationOrder);
    bool (*const creators[3])() = {&AdsManager::CreateBanner, &AdsManager::CreateInterstitial, &AdsManager::CreateRewarded};
    const char* const names[3] = {"CreateBanner", "CreateInterstitial", "CreateRewarded"};
    // Each pick is a two-bit index into creators, held at bits 7, 4 and 1. The value 20 gives 20
    // >> 7 = 0, 20 >> 4 = 1 and (20 >> 1) & 3 = 2, so banner, interstitial, rewarded; 272 gives 2,
    // 1, 0, the reverse.
    const unsigned picks[3] = {(order >> 7) & 3, (order >> 4) & 3, (order >> 1) & 3};
    const char* const labels[3] = {"First Ad type: ", "Second Ad Type: ", "Third Ad Type: "};
    for (int i = 0; i < 3; ++i) {
        const unsigned index = picks[i];
        if (index > 2) continue; // not one of the six orders
        // The pause follows only a creation that happened, the last one included; a skipped format
        // moves straight on to the next.
        if (creators[index]()) {
            HalcyraLogger::Info(std::string(labels[i]) + names[index]);
            co_await engine::Async::RealSeconds(delay);
        }
    }

    if (M().hooks.playOn && M().hooks.playOn()) {
        HalcyraLogger::Info("Creating PlayOn");
        co_await engine::Async::RealSeconds(delay);
    }
    // With the setting off, the in-game ad waits for a call to InitializeAdverty, which refuses
    // when the setting is on.
    if (CurrentAdSettings().initializeAdvertyOnAwake && M().hooks.adverty) {
        M().hooks.adverty(MainCamera());
        HalcyraLogger::Info("Creating Adverty");
    }
    // Reached even when no format was created: the event tells that the routine ended, not that
    // ads exist.
    OnInitialized.RaiseOnce();
}

// A format needs its bit in the mask, an ad unit id and a bound mediation SDK. False covers both
// an existing banner and an unwanted one; Create treats the two alike.
bool AdsManager::CreateBanner() {
    ManagerState& m = M();
    if (m._banner) {
        HalcyraLogger::Warn("Banner is already initialized!");
        return false;
    }
    if (IsAdTypeActive(AdType::Banner) && !BnId().empty() && Mediation()) {
        m._banner = std::make_unique<Banner>(*Mediation());
        return true;
    }
    HalcyraLogger::Info("Skipping banner initialization");
    return false;
}

bool AdsManager::CreateInterstitial() {
    ManagerState& m = M();
    if (m._interstitial) {
        HalcyraLogger::Warn("Interstitial is already initialized!!");
        return false;
    }
    if (IsAdTypeActive(AdType::Interstitial) && !IsId().empty() && Mediation()) {
        m._interstitial = std::make_unique<Interstitial>(*Mediation());
        return true;
    }
    HalcyraLogger::Info("Skipping intersitial initialization");
    return false;
}

bool AdsManager::CreateRewarded() {
    ManagerState& m = M();
    if (m._rewarded) {
        HalcyraLogger::Warn("Rewarded is already initialized!");
        return false;
    }
    if (IsAdTypeActive(AdType::Rewarded) && !RvId().empty() && Mediation()) {
        m._rewarded = std::make_unique<Rewarded>(*Mediation());
        // The relay drops its arguments because OnRewardedAdLoaded carries none. Its id is kept so
        // that DisableRewarded can take it off; otherwise a later creation would leave two relays
        // and raise the event twice per ad.
        m.rewardedLoadedRelay = Mediation()->OnRewardedAdLoaded.Add(OnMain<std::string, AdInfo>(
            [](std::string, AdInfo) { OnRewardedAdLoaded.Raise(); }));
        return true;
    }
    HalcyraLogger::Info("Skipping rewarded initialization");
    return false;
}

void AdsManager::RegisterHooks(const OutsideSdks& sdks) {
    Hooks& h = M().hooks;
    h = Hooks{};
    if (IAudioLogoSdk* audio = sdks.audioLogo) {
        // sdks is captured as a copy, since the reference may end with this call while the hook
        // runs later. The SDK pointers inside are not owned and have to outlive the hook.
        h.playOn = [audio, sdks] {
            ManagerState& m = M();
            if (m._playOn) {
                HalcyraLogger::Warn("PlayOn is already initialized!");
                return false;
            }
            if (CurrentAdSettings().AOS_PlayOnApiKey.empty()) {
                HalcyraLogger::Info("PlayOn Api Key is empty! Skipping PlayOn initialization");
                return false;
            }
            // m._playOn is empty here, so an SDK that already runs was not started by a current
            // PlayOn object, and the hook leaves it alone.
            if (audio->IsInitialized()) {
                HalcyraLogger::Info("PlayOn is already initialized! Probably Audio Banner ");
                return false;
            }
            m._playOn = std::make_unique<PlayOn>(*audio, sdks.mediation, sdks.attribution);
            m._playOn->Initialize();
            return true;
        };
    }
    if (IInGameAdSdk* inGame = sdks.inGameAds) {
        h.adverty = [inGame](engine::SceneCamera* camera) {
            ManagerState& m = M();
            if (m._adverty) {
                // Only one in-game ad: a second creation would start the SDK twice.
                HalcyraLogger::Warn("Adverty was already initialized!");
                return;
            }
            if (CurrentAdSettings().AOS_AdvertyApiKey.empty()) {
                HalcyraLogger::Info("Adverty Api Key is empty! Skipping Adverty initialization");
                return;
            }
            m._adverty = std::make_unique<Adverty>(*inGame, camera);
        };
    }
    if (IHeaderBiddingSdk* bidding = sdks.headerBidding) {
        h.headerBidding = [bidding] {
            HalcyraLogger::Info("Initializing the header-bidding SDK");
            bidding->Initialize(CurrentAdSettings().AOS_APS_AppID);
            bidding->SetMediationNetworkToMediation();
            bidding->SetUseGeoLocation(true);
        };
    }
}

bool AdsManager::IsInterstitialReady() {
    if (auto& f = M()._interstitial) return f->IsReady();
    HalcyraLogger::Info("IsInterstitialReady is called but interstitial ad is not created or has been destroyed - AD UNIT ID: " + IsId());
    return false;
}

// 0 also stands for a missing interstitial, so it does not by itself mean that an ad can be shown.
float AdsManager::GetTimeUntilNextInterstitial() {
    if (auto& f = M()._interstitial) return f->GetTimeUntilNextInterstitial();
    HalcyraLogger::Info("GetTimeUntilNextInterstitial is called but interstitial ad is not created or has been destroyed - AD UNIT ID: " + IsId());
    return 0;
}

bool AdsManager::ShowInterstitial() {
    if (auto& f = M()._interstitial) return f->Show();
    HalcyraLogger::Info("ShowInterstitial is called but interstitial ad is not created or has been destroyed - AD UNIT ID: " + IsId());
    return false;
}

bool AdsManager::IsRewardedReady() {
    if (auto& f = M()._rewarded) return f->IsReady();
    HalcyraLogger::Info("IsRewardedReady is called but rewarded ad is not created or has been destroyed - AD UNIT ID: " + RvId());
    return false;
}

bool AdsManager::ShowRewarded(std::function<void()> rewardCallback) {
    if (!rewardCallback) {
        HalcyraLogger::Warn("Rewarding callback is not set properly!");
        return false;
    }
    auto& f = M()._rewarded;
    if (!f) {
        HalcyraLogger::Info("ShowRewarded is called but rewarded ad is not created or has been destroyed! - AD UNIT ID: " + RvId());
        return false;
    }
    // Set before Show, so the callback is already held when the ad starts.
    f->SetReward(std::move(rewardCallback));
    return f->Show();
}

bool AdsManager::IsBannerDisplayed() {
    if (auto& f = M()._banner) return f->IsDisplayed();
    HalcyraLogger::Info("IsBannerDisplayed is called but banner ad is not created or has been destroyed - AD UNIT ID: " + BnId());
    return false;
}

bool AdsManager::IsBannerReady() {
    if (auto& f = M()._banner) return f->IsReady();
    HalcyraLogger::Info("IsBannerReady is called but banner ad is not created or has been destroyed - AD UNIT ID: " + BnId());
    return false;
}

void AdsManager::ShowBanner() {
    if (auto& f = M()._banner) {
        f->Show();
        return;
    }
    // With no banner yet, the wish is kept in showBannerOnLoad. HideBanner writes the opposite
    // into the same field, so of several early calls the last one counts.
    if (AdSettings* s = HalcyraSettings::AdSettings()) s->showBannerOnLoad = true;
    HalcyraLogger::Info("ShowBanner is called but banner ad is not created or has been destroyed - AD UNIT ID: " + BnId());
}

void AdsManager::HideBanner() {
    if (auto& f = M()._banner) {
        f->Hide();
        return;
    }
    if (AdSettings* s = HalcyraSettings::AdSettings()) s->showBannerOnLoad = false;
    HalcyraLogger::Info("HideBanner is called but banner ad is not created or has been destroyed - AD UNIT ID: " + BnId());
}

void AdsManager::DisableAdType(AdType adType) {
    if (Any(adType & AdType::Banner)) DisableBanner();
    if (Any(adType & AdType::Rewarded)) DisableRewarded();
    if (Any(adType & AdType::Interstitial)) DisableInterstitial();
}

void AdsManager::DisableBanner() {
    ManagerState& m = M();
    if (!m._banner) return;
    m._banner->Dispose();
    m._banner.reset();
    // With the bit gone, a later run of CreateBanner skips the format instead of building it
    // again. The other two Disable methods do the same for their bits.
    m._activeAdTypes = m._activeAdTypes & ~AdType::Banner;
}

void AdsManager::DisableInterstitial() {
    ManagerState& m = M();
    if (!m._interstitial) return;
    m._interstitial->Dispose();
    m._interstitial.reset();
    m._activeAdTypes = m._activeAdTypes & ~AdType::Interstitial;
}

void AdsManager::DisableRewarded() {
    ManagerState& m = M();
    if (!m._rewarded) return;
    m._rewarded->Dispose();
    m._rewarded.reset();
    m._activeAdTypes = m._activeAdTypes & ~AdType::Rewarded;
    if (IMediationSdk* mediation = Mediation()) mediation->OnRewardedAdLoaded.Remove(m.rewardedLoadedRelay);
    m.rewardedLoadedRelay = 0;
}

bool AdsManager::ShowPlayOn() {
    auto& p = M()._playOn;
    // Needs both the object and a running audio SDK, so the line below is also logged when PlayOn
    // exists but its SDK is not up. IsPlayOnReady asks the object alone.
    if (p && Halcyra::Sdks().audioLogo && Halcyra::Sdks().audioLogo->IsInitialized()) return p->Show();
    HalcyraLogger::Info("ShowPlayOn is called but PlayOn is not created or has been destroyed");
    return false;
}

void AdsManager::HidePlayOn() {
    auto& p = M()._playOn;
    if (p && Halcyra::Sdks().audioLogo && Halcyra::Sdks().audioLogo->IsInitialized()) {
        p->Hide();
        return;
    }
    HalcyraLogger::Info("HidePlayOn is called but PlayOn is not created or has been destroyed");
}

bool AdsManager::IsPlayOnReady() {
    if (auto& p = M()._playOn) return p->IsReady();
    HalcyraLogger::Info("IsPlayOnReady is called but PlayOn is not created or has been destroyed");
    return false;
}

bool AdsManager::LinkLogoToRectTransform(LogoPosition position, engine::ui::RectTransform* rectTransform,
                                         engine::ui::Canvas* canvas) {
    if (CurrentAdSettings().playOnPosition.useScreenPositioning) {
        HalcyraLogger::Warn("PlayOn is using screen positioning. LinkLogoToRectTransform will not work.");
        return false;
    }
    // A missing PlayOn answers false here without a log line.
    auto& p = M()._playOn;
    return p ? p->LinkLogoToRectTransform(position, rectTransform, canvas) : false;
}

bool AdsManager::InitializeAdverty(engine::SceneCamera* camera) {
    if (CurrentAdSettings().initializeAdvertyOnAwake) {
        HalcyraLogger::Warn("Adverty was initialized upon Awake! If you want to change camera, use 'ChangeAdvertyCamera()'.");
        return false;
    }
    if (M()._adverty) {
        HalcyraLogger::Warn("Adverty was already initialized!");
        return false;
    }
    CreateAdverty(camera);
    return true;
}

void AdsManager::CreateAdverty(engine::SceneCamera* camera) {
    if (M().hooks.adverty) M().hooks.adverty(camera);
}

void AdsManager::ChangeAdvertyCamera(engine::SceneCamera* camera) {
    if (!camera) {
        HalcyraLogger::Error("Cannot set null as a Adverty main camera!");
        return;
    }
    // The null check has to stay above this line, which already reads the camera's game object.
    HalcyraLogger::Info(camera->gameObject().name() + " is set to Adverty main camera");
    if (auto& a = M()._adverty) a->SetCamera(camera);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (auto& p = M()._playOn) p->OnApplicationPause(paused);
}

void AdsManager::ResetForTests() {
    ManagerState& m = M();
    if (m._banner) m._banner->Dispose();
    if (m._interstitial) m._interstitial->Dispose();
    if (m._rewarded) m._rewarded->Dispose();
    if (m._playOn) m._playOn->Dispose();
    if (IMediationSdk* mediation = Mediation()) mediation->OnRewardedAdLoaded.Remove(m.rewardedLoadedRelay);
    // Steps that need the old ids or pointers come before this line wipes them. The hooks go too,
    // so RegisterHooks must run again before the optional ads can be created.
    m = ManagerState{};
    OnInitialized.Clear();
    OnRewardedAdLoaded.Clear();
    // These events are static and outlive the formats. OnBeforeInterstitial and its siblings refer
    // to them, so subscribers added through AdsManager are cleared as well.
    Interstitial::OnBeforeShow.Clear();
    Interstitial::OnAfterShow.Clear();
    Rewarded::OnBeforeShow.Clear();
    Rewarded::OnAfterShow.Clear();
}

} // namespace halcyra
