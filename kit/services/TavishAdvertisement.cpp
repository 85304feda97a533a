/*
 * Turns rewarded requests into a skip-it payment or an ad, and passes the ads manager's events on
 * to the game. The constructor subscribes before it calls Initialize, so an event raised during
 * that call is not missed. A request that goes to the ads manager keeps its callback in
 * _onRewardedResult until the reward action, a close without reward or a refusal leads to Answer.
 * The ads manager must outlive this object, whose destructor unsubscribes from it.
 */
#include "kit/services/TavishAdvertisement.h"

#include "kit/shell/LevelManager.h"

namespace Trellan {

TavishAdvertisement::TavishAdvertisement(SDKSettingData& sdkSettings, IAnalytics& analytics,
                                         engine::di::SignalBus& signalBus, ISkipIts& skipItsManager,
                                         IAdsManager& adsManager)
    : _sdkSettings(sdkSettings), _analytics(analytics), _signalBus(signalBus), _skipItsManager(skipItsManager),
      _adsManager(adsManager) {
    // Callbacks hold a weak pointer, so one that the ads manager still keeps after this object is
    // gone finds it expired and returns before using this.
    std::weak_ptr<bool> alive = _alive;
    _subInitialized = _adsManager.AddOnInitialized([this, alive] {
        if (!alive.expired()) _isInitialized = true;
    });
    _subAfterInterstitial = _adsManager.AddOnAfterInterstitial([this, alive] {
        if (alive.expired()) return;
        if (auto done = std::move(_onInterstitialCompleted)) {
            _onInterstitialCompleted = nullptr;
            done();
        }
    });
    _subRewardedLoaded = _adsManager.AddOnRewardedAdLoaded([this, alive] {
        if (alive.expired()) return;
        auto handlers = _onRewardedLoaded; // a handler may remove itself
        for (auto& [id, h] : handlers) h();
    });
    _subAfterRewarded = _adsManager.AddOnAfterRewarded([this, alive] {
        if (!alive.expired()) OnAfterRewarded();
    });
    // The first request the ads manager hears wins: the game runs on rewarded ads alone.
    _adsManager.Initialize(AdType::Rewarded);
}

TavishAdvertisement::~TavishAdvertisement() {
    *_alive = false;
    _adsManager.RemoveOnInitialized(_subInitialized);
    _adsManager.RemoveOnAfterInterstitial(_subAfterInterstitial);
    _adsManager.RemoveOnRewardedAdLoaded(_subRewardedLoaded);
    _adsManager.RemoveOnAfterRewarded(_subAfterRewarded);
}

void TavishAdvertisement::ShowInterstitial(std::function<void()> onComplete, const std::string&) {
    if (onComplete) onComplete();
}

void TavishAdvertisement::ShowRewarded(RewardedCallback onRewardedResult, const std::string& from,
                                       const std::string& unitId) {
    // Comes before the pending and readiness checks, so a skip-it pays even while another request
    // waits or no ad is loaded.
    if (_skipItsManager.Has(1)) {
        _skipItsManager.Spend(1);
        if (onRewardedResult) onRewardedResult(RewardedState::OnSuccess);
        return;
    }
    if (_rewardedPending) {
        // One ad at a time: the waiting request keeps its answer.
        if (onRewardedResult) onRewardedResult(RewardedState::None);
        return;
    }
    if (!_adsManager.IsRewardedReady()) {
        if (onRewardedResult) onRewardedResult(RewardedState::None);
        return;
    }
    _isReceivedReward = false;
    _onRewardedResult = std::move(onRewardedResult);
    _rewardedPending = true;
    // The state above must be set before ShowRewarded, which may run the action before it returns.
    // The number marks late rewards: if request 1 closed unrewarded and request 2 is waiting, a
    // reward for 1 fails the 1 != 2 test and is ignored.
    const int request = ++_request;
    std::weak_ptr<bool> alive = _alive;
    const bool shown = _adsManager.ShowRewarded([this, alive, request, from, unitId] {
        if (alive.expired() || request != _request || !_rewardedPending) return;
        _isReceivedReward = true;
        _analytics.LogAdRewarded(from, unitId, "");
        Answer(RewardedState::OnSuccess);
    });
    // The action or the close event may already have answered during the call, and that callback
    // may have started a newer request; both checks keep this failure from reaching the wrong one.
    if (!shown && _rewardedPending && request == _request) Answer(RewardedState::OnFail);
}

// Clears the pending flag and the stored callback before calling it, so the callback can itself
// make a new request without being refused as a second one or having its callback wiped.
void TavishAdvertisement::Answer(RewardedState state) {
    _rewardedPending = false;
    RewardedCallback callback = std::move(_onRewardedResult);
    _onRewardedResult = nullptr;
    if (callback) callback(state);
}

void TavishAdvertisement::OnAfterRewarded() {
    // Closed (or failed to display) without the reward: the request still gets its answer.
    if (_rewardedPending && !_isReceivedReward) Answer(RewardedState::OnFail);
}

void TavishAdvertisement::HideBanner() {
    // A request made before the ads manager reports that it is initialized is dropped, not queued.
    if (_isInitialized) _adsManager.HideBanner();
}

// With a start level of 5 or less the rule picks 5, 10, then 13, 16, 19, 22, 25, 28, then every
// even number from 32. A higher start level cuts off those below it.
bool TavishAdvertisement::PacesInterstitialAt(int levels, int startLevel) {
    if (levels < startLevel) return false;
    for (int l : INTERSTITIAL_LEVELS)
        if (levels == l) return true;
    if (levels >= 11 && levels <= 30) return (levels - 10) % 3 == 0;
    return levels > 30 && levels % 2 == 0;
}

bool TavishAdvertisement::IsInterstitialReady() {
    // Without a level manager the count is 0, which the pacing rule rejects, so the ads manager is
    // not asked.
    const int levels = _levelManager ? _levelManager->GetEndlessLevelIndex() : 0;
    return PacesInterstitialAt(levels, _sdkSettings.InterstitialStartLevel) && _adsManager.IsInterstitialReady();
}

int TavishAdvertisement::AddOnRewardedLoaded(std::function<void()> handler) {
    // Real ids start at 1, so 0 means nothing was registered and removing it is harmless.
    if (!handler) return 0;
    const int id = _nextHandler++;
    _onRewardedLoaded.emplace(id, std::move(handler));
    return id;
}

void TavishAdvertisement::RemoveOnRewardedLoaded(int id) { _onRewardedLoaded.erase(id); }

} // namespace Trellan
