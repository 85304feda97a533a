#pragma once
// The desktop build's stand-ins for the outside services. The mediation loads test
// ads after a short delay and answers from a worker thread, as a real one would; it
// shows a clearly marked full-screen test ad with a countdown and a close button (a
// rewarded one grants only when watched to the end); it has no banner, which the game
// never asks for. Attribution and analytics write each event they receive to the
// event log in the data folder.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "halcyra/OutsideSdks.h"
#include "halcyra/offline/EventLog.h"

namespace halcyra {

// Runs actions on a thread of its own after a delay; the thread starts with the
// first action.
class DelayedWorker {
public:
    DelayedWorker();
    ~DelayedWorker();
    void After(double seconds, std::function<void()> action);
    bool started() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

class OfflineMediation final : public IMediationSdk {
public:
    struct Options {
        double initializeSeconds = 0.2;
        double loadSeconds = 0.5;
        float countdownSeconds = 5; // the test ad's length
        bool closeAtEnd = false;    // headless: the ad closes itself when the countdown ends
    };
    OfflineMediation() : OfflineMediation(Options{}) {}
    explicit OfflineMediation(Options options);
    ~OfflineMediation() override;
    OfflineMediation(const OfflineMediation&) = delete;
    OfflineMediation& operator=(const OfflineMediation&) = delete;

    // Loads fail (no fill) while set, so the formats' retries show.
    void SetFailing(bool failing) { failing_ = failing; }

    void SetSdkKey(const std::string&) override {}
    void InitializeSdk(const std::vector<std::string>& adUnitIds) override;
    bool IsInitialized() const override { return initialized_; }
    void SetUserId(const std::string&) override {}
    void SetHasUserConsent(bool) override {}
    void SetDoNotSell(bool) override {}
    void SetIsAgeRestrictedUser(bool) override {}
    // The game asks for rewarded ads alone, so no banner is ever created here: the
    // banner calls do nothing and no banner callback is raised.
    void CreateBanner(const std::string&, BannerPosition) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void DestroyBanner(const std::string&) override {}
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override { return Loaded(adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return Loaded(adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) override;

    // The test ad on screen, if any (tests press its close button through this).
    bool IsShowing() const;
    void CloseShownAd();

private:
    friend class TestAdOverlay;
    void Load(const std::string& id, bool rewarded);
    void Show(const std::string& id, bool rewarded);
    void OnCountdownEnded(const std::string& id, bool rewarded);
    void OnClosed(const std::string& id, bool rewarded);
    bool Loaded(const std::string& id) const;
    void SetLoaded(const std::string& id, bool loaded);
    AdInfo Info(const std::string& id, bool rewarded) const;

    Options options_;
    std::atomic<bool> initialized_{false};
    std::atomic<bool> failing_{false};
    mutable std::mutex mutex_;
    std::set<std::string> loaded_;
    class TestAdOverlay* shown_ = nullptr; // main thread only
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    DelayedWorker worker_;
};

class OfflineAttribution final : public IAttributionSdk {
public:
    explicit OfflineAttribution(EventLog& log) : log_(log) {}
    void Initialize(const std::string&, const std::string&) override;
    void RegisterForAdNetworkAttribution() override {}
    void SetCustomUserId(const std::string&) override {}
    void Event(const std::string& name) override;
    void Event(const std::string& name, const std::vector<AttributeValue>& keysAndValues) override;
    void EventWithAttributes(const std::string& name, const Attributes& attributes) override;
    void AdRevenue(const AdRevenueRecord& record) override;

private:
    EventLog& log_;
};

class OfflineAnalytics final : public IAnalyticsSdk {
public:
    explicit OfflineAnalytics(EventLog& log, double readySeconds = 0.05) : log_(log), readySeconds_(readySeconds) {}
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    const void* DefaultInstance() override { return this; }
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void LogAppOpen() override;

private:
    EventLog& log_;
    double readySeconds_;
    DelayedWorker worker_;
};

class OfflineSocial final : public ISocialSdk {
public:
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void(bool)> done) override;
    void ActivateApp() override {}
    void SetDataProcessingOptions(const std::vector<std::string>&, int, int) override {}

private:
    std::atomic<bool> initialized_{false};
};

// A desktop has no consent store: the values read as absent.
class DesktopDevice final : public IDevice {
public:
    std::string Manufacturer() const override { return "Desktop"; }
    int SharedPreferenceInt(const std::string&, int d) const override { return d; }
    std::string SharedPreferenceString(const std::string&, const std::string& d) const override { return d; }
};

} // namespace halcyra
