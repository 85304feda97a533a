#pragma once
// The game's only way to ads. Rewarded requests carry a placement name and an item
// name and are answered with a RewardedState.
#include <functional>
#include <string>

#include "kit/common/Services.h"
#include "kit/shell/Types.h"

namespace Trellan {

class LevelManager;

class IAdvertisement : public IService {
public:
    using RewardedCallback = std::function<void(RewardedState)>;

    virtual int GetInterstitialCount() = 0;
    virtual void ShowInterstitial(std::function<void()> onComplete, const std::string& from) = 0;
    virtual void ShowRewarded(RewardedCallback onRewardedResult, const std::string& from,
                              const std::string& unitId) = 0;
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedReady() = 0;
    // The OnRewardedLoaded event.
    virtual int AddOnRewardedLoaded(std::function<void()> handler) = 0;
    virtual void RemoveOnRewardedLoaded(int id) = 0;
    // The level manager hands itself over for the interstitial pacing.
    virtual void SetLevelManager(LevelManager*) {}
};

} // namespace Trellan
