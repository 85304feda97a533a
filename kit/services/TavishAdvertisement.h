#pragma once
// The game's ad facade over the publisher SDK's ads manager. It starts the ads
// manager for rewarded ads only, shows no interstitial or banner, and answers a
// rewarded request with success at once whenever a skip-it pays for it (the player's
// skip-its never run out). Without a skip-it the request goes to the ads manager:
// None when no ad is ready, OnFail when it will not show or closes unrewarded,
// OnSuccess once the viewer earned the reward. Each request is answered once; a
// request made while another waits for its ad is answered None at once.
#include <map>
#include <memory>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "kit/services/IAdsManager.h"
#include "kit/services/IAdvertisement.h"
#include "kit/services/IAnalytics.h"
#include "kit/services/ISkipIts.h"
#include "kit/shell/SDKSettingData.h"

namespace Trellan {

class LevelManager;

class TavishAdvertisement final : public IAdvertisement {
public:
    using Inject = engine::di::Deps<SDKSettingData, IAnalytics, engine::di::SignalBus, ISkipIts, IAdsManager>;
    static inline const std::vector<int> INTERSTITIAL_LEVELS{5, 10};

    TavishAdvertisement(SDKSettingData& sdkSettings, IAnalytics& analytics, engine::di::SignalBus& signalBus,
                        ISkipIts& skipItsManager, IAdsManager& adsManager);
    ~TavishAdvertisement() override;
    TavishAdvertisement(const TavishAdvertisement&) = delete;
    TavishAdvertisement& operator=(const TavishAdvertisement&) = delete;

    void InitializeService() override {}
    int GetInterstitialCount() override { return _interstitialCount; }
    void ShowInterstitial(std::function<void()> onComplete, const std::string& from) override;
    void ShowRewarded(RewardedCallback onRewardedResult, const std::string& from, const std::string& unitId) override;
    void ShowBanner() override {}
    void HideBanner() override;
    bool IsInterstitialReady() override;
    bool IsRewardedReady() override { return _adsManager.IsRewardedReady(); }
    int AddOnRewardedLoaded(std::function<void()> handler) override;
    void RemoveOnRewardedLoaded(int id) override;
    void SetLevelManager(LevelManager* levelManager) override { _levelManager = levelManager; }

    bool isInitialized() const { return _isInitialized; }
    // A request is waiting for the ads manager's ad.
    bool isRewardedPending() const { return _rewardedPending; }

    // The pacing rule alone, for a levels-played number.
    static bool PacesInterstitialAt(int levelsPlayed, int startLevel);

private:
    void Answer(RewardedState state);
    void OnAfterRewarded();

    int _interstitialCount = 0;
    bool _isInitialized = false;
    bool _isReceivedReward = false;
    bool _rewardedPending = false;
    int _request = 0; // which request a late reward belongs to
    RewardedCallback _onRewardedResult;
    std::function<void()> _onInterstitialCompleted;
    LevelManager* _levelManager = nullptr;
    SDKSettingData& _sdkSettings;
    IAnalytics& _analytics;
    [[maybe_unused]] engine::di::SignalBus& _signalBus;
    ISkipIts& _skipItsManager;
    IAdsManager& _adsManager;
    std::map<int, std::function<void()>> _onRewardedLoaded;
    int _nextHandler = 1;
    int _subInitialized = 0, _subAfterInterstitial = 0, _subRewardedLoaded = 0, _subAfterRewarded = 0;
    // Reward actions held by the SDK check this before touching the facade.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Trellan
