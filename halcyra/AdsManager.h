#pragma once
// The SDK's one entry point for advertising. It accepts one request naming the
// formats the host wants (the first request wins), waits for the mediation SDK,
// downloads the app settings, creates the formats in the configured order with a
// pause after each, adds the audio-logo and in-game ads when their SDKs are bound,
// and raises OnInitialized once. A call naming a format that does not exist answers
// false, 0 or nothing and writes a fixed Info line; nothing throws to the host.
#include <functional>

#include "halcyra/AdTypes.h"
#include "halcyra/Event.h"
#include "halcyra/HalcyraSettings.h"
#include "halcyra/OutsideSdks.h"

namespace engine { class SceneCamera; }

namespace halcyra {

class AdsManager {
public:
    // Raised once after the formats were created, then emptied.
    static inline Event<> OnInitialized;
    // Raised each time the mediation SDK reports a rewarded ad loaded.
    static inline Event<> OnRewardedAdLoaded;
    // The formats' own before- and after-show events.
    static inline Event<>& OnBeforeInterstitial = Interstitial::OnBeforeShow;
    static inline Event<>& OnAfterInterstitial = Interstitial::OnAfterShow;
    static inline Event<>& OnBeforeRewarded = Rewarded::OnBeforeShow;
    static inline Event<>& OnAfterRewarded = Rewarded::OnAfterShow;

    static void Initialize(AdType activeAdTypes);
    static bool IsInterstitialReady();
    static float GetTimeUntilNextInterstitial();
    static bool ShowInterstitial();
    static bool IsRewardedReady();
    static bool ShowRewarded(std::function<void()> rewardCallback);
    static bool IsBannerDisplayed();
    static bool IsBannerReady();
    static void ShowBanner();
    static void HideBanner();
    static void DisableAdType(AdType adType);
    static void DisableBanner();
    static void DisableInterstitial();
    static void DisableRewarded();
    static bool ShowPlayOn();
    static void HidePlayOn();
    static bool IsPlayOnReady();
    static bool LinkLogoToRectTransform(LogoPosition position, engine::ui::RectTransform* rectTransform,
                                        engine::ui::Canvas* canvas);
    static bool InitializeAdverty(engine::SceneCamera* camera);
    static void ChangeAdvertyCamera(engine::SceneCamera* camera);

    // Internal to the SDK.
    static void PrepareManager();
    static bool IsAdTypeActive(AdType adType);
    // As the app loads: a creation hook for each optional ad SDK the build binds.
    static void RegisterHooks(const OutsideSdks& sdks);
    static void OnApplicationPause(bool paused);
    static void ResetForTests();
    // The creation routine, run on the dispatcher.
    static engine::Task Create();

private:
    static bool CreateBanner();
    static bool CreateInterstitial();
    static bool CreateRewarded();
    static bool CreatePlayOn();
    static void CreateAdverty(engine::SceneCamera* camera);
};

} // namespace halcyra
