/*
 * Forwards each call of the game's ads interface to the publisher SDK's static AdsManager. The
 * adapter has no state of its own, so all instances share the same SDK state and event lists.
 * Callbacks are moved into the SDK, and each Add returns the id that the matching Remove of the
 * same event needs.
 */
#include "halcyra/AdsManager.h"
#include "kit/services/IAdsManager.h"

namespace Trellan {

using halcyra::AdsManager;

// Converts by numeric value, so both enums must agree on their numbers. The values are bit flags:
// All is 7, which is 1 + 2 + 4.
void HalcyraAdsManager::Initialize(AdType t) { AdsManager::Initialize(halcyra::AdType(uint8_t(t))); }
bool HalcyraAdsManager::IsRewardedReady() { return AdsManager::IsRewardedReady(); }
bool HalcyraAdsManager::ShowRewarded(std::function<void()> rewardAction) { return AdsManager::ShowRewarded(std::move(rewardAction)); }
bool HalcyraAdsManager::IsInterstitialReady() { return AdsManager::IsInterstitialReady(); }
void HalcyraAdsManager::HideBanner() { AdsManager::HideBanner(); }
int HalcyraAdsManager::AddOnInitialized(std::function<void()> h) { return AdsManager::OnInitialized.Add(std::move(h)); }
void HalcyraAdsManager::RemoveOnInitialized(int id) { AdsManager::OnInitialized.Remove(id); }
int HalcyraAdsManager::AddOnAfterInterstitial(std::function<void()> h) { return AdsManager::OnAfterInterstitial.Add(std::move(h)); }
void HalcyraAdsManager::RemoveOnAfterInterstitial(int id) { AdsManager::OnAfterInterstitial.Remove(id); }
int HalcyraAdsManager::AddOnRewardedAdLoaded(std::function<void()> h) { return AdsManager::OnRewardedAdLoaded.Add(std::move(h)); }
void HalcyraAdsManager::RemoveOnRewardedAdLoaded(int id) { AdsManager::OnRewardedAdLoaded.Remove(id); }
int HalcyraAdsManager::AddOnAfterRewarded(std::function<void()> h) { return AdsManager::OnAfterRewarded.Add(std::move(h)); }
void HalcyraAdsManager::RemoveOnAfterRewarded(int id) { AdsManager::OnAfterRewarded.Remove(id); }

} // namespace Trellan
