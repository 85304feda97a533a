/*
 * Implements the ad facade, the ads manager, the analytics facade and the analytics SDK by
 * appending one colon-joined string per recorded request to a public calls vector. The two ad
 * classes also keep handlers by id and answer from public fields that can be set beforehand.
 * RecordingAdvertisement answers a rewarded request inside the call itself, while
 * RecordingAdsManager keeps the reward action until GrantReward runs it. Their events fire through
 * the Raise methods. Queries and subscriptions leave no entry in calls.
 */
#pragma once
// Ad and analytics implementations that only record what the game asked, in order.
// Tests read them; the desktop build uses them until the real facades are bound.
#include <map>
#include <string>
#include <vector>

#include "kit/services/IAdsManager.h"
#include "kit/services/IAdvertisement.h"
#include "kit/services/IAnalytics.h"

namespace Trellan {

class RecordingAdvertisement : public IAdvertisement {
public:
    std::vector<std::string> calls; // "ShowBanner", "ShowInterstitial:level_failed", ...
    // Handed to every rewarded request, whatever rewardedReady says; set it before the request,
    // because the answer comes inside ShowRewarded.
    RewardedState rewardedAnswer = RewardedState::OnSuccess;
    bool rewardedReady = false;

    void InitializeService() override {}
    int GetInterstitialCount() override { return 0; }
    void ShowInterstitial(std::function<void()> onComplete, const std::string& from) override {
        calls.push_back("ShowInterstitial:" + from);
        // Completes before returning, so a game flow that waits for the interstitial goes on at
        // once. The entry is pushed first and so precedes anything the callback records.
        if (onComplete) onComplete();
    }
    void ShowRewarded(RewardedCallback cb, const std::string& from, const std::string& unitId) override {
        calls.push_back("ShowRewarded:" + from + ":" + unitId);
        if (cb) cb(rewardedAnswer);
    }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    bool IsInterstitialReady() override { return false; }
    bool IsRewardedReady() override { return rewardedReady; }
    int AddOnRewardedLoaded(std::function<void()> h) override {
        // Ids start at 1 and are not reused, so a stale id cannot remove a later handler.
        handlers_[next_] = std::move(h);
        return next_++;
    }
    void RemoveOnRewardedLoaded(int id) override { handlers_.erase(id); }
    void RaiseRewardedLoaded() {
        // Iterates over a copy because a handler may add or remove handlers, which could
        // invalidate the loop's iterator. A handler removed during the raise is still called in
        // that round.
        auto copy = handlers_;
        for (auto& [id, h] : copy) h();
    }

private:
    std::map<int, std::function<void()>> handlers_;
    int next_ = 1;
};

// The ads manager, scripted: never ready until a test says so. Kept reward actions
// run when the test grants them; the events are raised by the test.
class RecordingAdsManager : public IAdsManager {
public:
    std::vector<std::string> calls; // "Initialize:4", "ShowRewarded", "HideBanner"
    bool rewardedReady = false;
    // False makes ShowRewarded refuse, which lets the caller's failure path be exercised.
    bool showAccepted = true;
    std::function<void()> rewardAction; // the last shown ad's

    void Initialize(AdType t) override { calls.push_back("Initialize:" + std::to_string(int(t))); }
    bool IsRewardedReady() override { return rewardedReady; }
    bool ShowRewarded(std::function<void()> action) override {
        calls.push_back("ShowRewarded");
        // A refused request is already in calls, but its action is dropped and the action of an
        // earlier accepted ad stays in place.
        if (!showAccepted) return false;
        rewardAction = std::move(action);
        return true;
    }
    bool IsInterstitialReady() override { return false; }
    void HideBanner() override { calls.push_back("HideBanner"); }
    int AddOnInitialized(std::function<void()> h) override { return Add(initialized_, std::move(h)); }
    void RemoveOnInitialized(int id) override { initialized_.erase(id); }
    int AddOnAfterInterstitial(std::function<void()> h) override { return Add(afterInterstitial_, std::move(h)); }
    void RemoveOnAfterInterstitial(int id) override { afterInterstitial_.erase(id); }
    int AddOnRewardedAdLoaded(std::function<void()> h) override { return Add(loaded_, std::move(h)); }
    void RemoveOnRewardedAdLoaded(int id) override { loaded_.erase(id); }
    int AddOnAfterRewarded(std::function<void()> h) override { return Add(afterRewarded_, std::move(h)); }
    void RemoveOnAfterRewarded(int id) override { afterRewarded_.erase(id); }

    // The viewer watched to the end: the kept reward action runs once.
    void GrantReward() {
        // Does nothing when no action is kept, so a second grant for the same ad has no effect.
        if (auto a = std::move(rewardAction)) {
            // A moved-from std::function has an unspecified state, so it is emptied explicitly.
            // This must come before a(), which may show another ad and store a new action here.
            rewardAction = nullptr;
            a();
        }
    }
    void RaiseInitialized() { Raise(initialized_); }
    void RaiseRewardedLoaded() {
        // Set before the raise so that a handler asking IsRewardedReady already sees true.
        rewardedReady = true;
        Raise(loaded_);
    }
    void RaiseAfterRewarded() { Raise(afterRewarded_); }
    // Shows leaked subscriptions: TavishAdvertisement adds one handler to each of the four maps,
    // so the count rises by 4 when it is built and falls by 4 when it is destroyed.
    size_t Subscribers() const { return initialized_.size() + afterInterstitial_.size() + loaded_.size() + afterRewarded_.size(); }

private:
    using Handlers = std::map<int, std::function<void()>>;
    // The four maps share one counter, so an id belongs to a single event, and passing it to
    // another event's Remove method erases nothing.
    int Add(Handlers& h, std::function<void()> f) {
        h[next_] = std::move(f);
        return next_++;
    }
    static void Raise(const Handlers& h) {
        auto copy = h;
        for (auto& [id, f] : copy) f();
    }
    Handlers initialized_, afterInterstitial_, loaded_, afterRewarded_;
    int next_ = 1;
};

class RecordingAnalytics : public IAnalytics {
public:
    std::vector<std::string> calls; // "LevelStarted:3", "LogEvent:name:k=v,..."

    void InitializeService() override {}
    void LevelStarted(int level) override { calls.push_back("LevelStarted:" + std::to_string(level)); }
    void LevelCompleted(int level) override { calls.push_back("LevelCompleted:" + std::to_string(level)); }
    void LevelFailed(int level) override { calls.push_back("LevelFailed:" + std::to_string(level)); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        std::string s = "LogEvent:" + name + ":";
        // The comma goes before each pair but the first: a=1 and b=2 give "a=1,b=2". Without
        // parameters the entry ends in the colon after the name.
        for (size_t i = 0; i < params.size(); ++i) s += (i ? "," : "") + params[i].key + "=" + params[i].value;
        calls.push_back(s);
    }
    // The third argument is left out of the entry, so a test cannot check it here.
    void LogAdRewarded(const std::string& loc, const std::string& id, const std::string&) override {
        calls.push_back("LogAdRewarded:" + loc + ":" + id);
    }
    void LogAdInterstitial(const std::string& loc, const std::string& id, const std::string&) override {
        calls.push_back("LogAdInterstitial:" + loc + ":" + id);
    }
};

} // namespace Trellan

#include "kit/services/IGameAnalyticsSdk.h"

namespace Trellan {

// The analytics SDK behind ByteBrewAnalytics, recorded.
class RecordingGameAnalyticsSdk : public IGameAnalyticsSdk {
public:
    std::vector<std::string> calls; // "Progression:Completed:Level:Level_12", "Custom:name:k=v", "Ad:Reward:loc:id"
    void Initialize(const std::string& gameId, const std::string&) override { calls.push_back("Initialize:" + gameId); }
    void ProgressionEvent(ProgressionStatus s, const std::string& env, const std::string& stage) override {
        calls.push_back(std::string("Progression:") + ProgressionStatusName(s) + ":" + env + ":" + stage);
    }
    void CustomEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override {
        std::string s = "Custom:" + name + ":";
        for (size_t i = 0; i < params.size(); ++i) s += (i ? "," : "") + params[i].key + "=" + params[i].value;
        calls.push_back(s);
    }
    void AdEvent(AdEventKind kind, const std::string& location, const std::string& adId) override {
        // The std::string around "Ad:" is needed, since two plain character pointers cannot be
        // added.
        calls.push_back(std::string("Ad:") + (kind == AdEventKind::Reward ? "Reward" : "Interstitial") + ":" + location + ":" + adId);
    }
};

} // namespace Trellan
