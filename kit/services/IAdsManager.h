#pragma once
// What the game's ad facade needs of the publisher SDK's ads manager; bound to
// HalcyraAdsManager in the app, to a recording one in tests.
#include <cstdint>
#include <functional>

namespace Trellan {

enum class AdType : uint8_t { Banner = 1, Interstitial = 2, Rewarded = 4, All = 7 };

class IAdsManager {
public:
    virtual ~IAdsManager() = default;
    virtual void Initialize(AdType activeAdTypes) = 0;
    virtual bool IsRewardedReady() = 0;
    // True when a rewarded ad is being shown; the action runs once the viewer earned the reward.
    virtual bool ShowRewarded(std::function<void()> rewardAction) = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void HideBanner() = 0;
    // Events, raised on the main thread; Add answers an id for Remove.
    virtual int AddOnInitialized(std::function<void()> handler) = 0;
    virtual void RemoveOnInitialized(int id) = 0;
    virtual int AddOnAfterInterstitial(std::function<void()> handler) = 0;
    virtual void RemoveOnAfterInterstitial(int id) = 0;
    virtual int AddOnRewardedAdLoaded(std::function<void()> handler) = 0;
    virtual void RemoveOnRewardedAdLoaded(int id) = 0;
    // Raised when a rewarded ad closes or fails to display, rewarded or not.
    virtual int AddOnAfterRewarded(std::function<void()> handler) = 0;
    virtual void RemoveOnAfterRewarded(int id) = 0;
};

// The publisher SDK's ads manager behind the interface.
class HalcyraAdsManager final : public IAdsManager {
public:
    void Initialize(AdType activeAdTypes) override;
    bool IsRewardedReady() override;
    bool ShowRewarded(std::function<void()> rewardAction) override;
    bool IsInterstitialReady() override;
    void HideBanner() override;
    int AddOnInitialized(std::function<void()> handler) override;
    void RemoveOnInitialized(int id) override;
    int AddOnAfterInterstitial(std::function<void()> handler) override;
    void RemoveOnAfterInterstitial(int id) override;
    int AddOnRewardedAdLoaded(std::function<void()> handler) override;
    void RemoveOnRewardedAdLoaded(int id) override;
    int AddOnAfterRewarded(std::function<void()> handler) override;
    void RemoveOnAfterRewarded(int id) override;
};

} // namespace Trellan
