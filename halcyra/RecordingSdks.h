/*
 * Test doubles that share one recorder base: their overrides turn arguments into a text line, so a
 * test can compare whole strings or count them. Being ready does not follow from the calls; the
 * test sets it through public fields, SetLoaded or BecomeReady, and the code under test reads it
 * back through the interface. The mediation and analytics fakes keep their own state under a
 * second mutex, apart from the log's, and raise events or callbacks with neither held. The device
 * fake records nothing and answers from maps the test fills.
 */
#pragma once
// Recording fakes of the outside services, for tests: each call is kept as a line
// ("LoadRewardedAd:rv-unit"), callbacks are raised by the test through the
// interface's events. Safe to call from any thread.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "halcyra/OutsideSdks.h"

namespace halcyra {

// Base of the recording fakes. A mutex guards the list, which keeps lines in the order the calls
// took the lock.
class CallLog {
public:
    // Const, with mutable members, so that const overrides can record too.
    void Record(std::string line) const {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(line));
    }
    // Returns a copy, so the test can walk it while other threads go on recording.
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Matches the whole line: "ShowBanner" does not find "ShowBanner:top".
    bool Has(const std::string& line) const {
        std::lock_guard lock(mutex_);
        for (auto& c : calls_)
            if (c == line) return true;
        return false;
    }
    int Count(const std::string& line) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& c : calls_) n += c == line;
        return n;
    }
    void ClearCalls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

// Marks numbers by type, so a test can tell integer 3 ("3i") from double 3 ("3.000000d") and from
// the string "3". The cases follow the order of types in AttributeValue, so a change there must be
// made here too.
inline std::string AttributeText(const AttributeValue& v) {
    switch (v.index()) {
    case 0: return std::get<std::string>(v);
    case 1: return std::to_string(std::get<int64_t>(v)) + "i";
    case 2: return std::to_string(std::get<double>(v)) + "d";
    default: return std::get<bool>(v) ? "true" : "false";
    }
}

class RecordingMediation final : public IMediationSdk, public CallLog {
public:
    bool initialized = false;
    void SetSdkKey(const std::string&) override { Record("SetSdkKey"); }
    void InitializeSdk(const std::vector<std::string>& ids) override {
        std::string s = "InitializeSdk:";
        // The comma goes before each id but the first: a and b give "InitializeSdk:a,b", an empty
        // list gives "InitializeSdk:".
        for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + ids[i];
        Record(s);
    }
    // Marks ready and raises the ready callback on the calling thread.
    void BecomeReady() {
        {
            std::lock_guard lock(m_);
            initialized = true;
        }
        // Raised after the lock is released, because a handler that calls IsInitialized would
        // otherwise lock m_ twice and hang.
        OnSdkInitialized.Raise();
    }
    bool IsInitialized() const override {
        std::lock_guard lock(m_);
        return initialized;
    }
    void SetUserId(const std::string& id) override { Record("SetUserId:" + id); }
    void SetHasUserConsent(bool c) override { Record(std::string("SetHasUserConsent:") + (c ? "true" : "false")); }
    void SetDoNotSell(bool d) override { Record(std::string("SetDoNotSell:") + (d ? "true" : "false")); }
    void SetIsAgeRestrictedUser(bool r) override { Record(std::string("SetIsAgeRestrictedUser:") + (r ? "true" : "false")); }
    void CreateBanner(const std::string& id, BannerPosition p) override {
        Record("CreateBanner:" + id + ":" + BannerPositionName(p));
    }
    void ShowBanner(const std::string& id) override { Record("ShowBanner:" + id); }
    void HideBanner(const std::string& id) override { Record("HideBanner:" + id); }
    void DestroyBanner(const std::string& id) override { Record("DestroyBanner:" + id); }
    void LoadInterstitial(const std::string& id) override { Record("LoadInterstitial:" + id); }
    bool IsInterstitialReady(const std::string& id) const override { return IsLoaded(id); }
    void ShowInterstitial(const std::string& id) override {
        Record("ShowInterstitial:" + id);
        // An ad is used up by showing it, so the ready check is false until the test calls
        // SetLoaded again. No display or closing event is raised here.
        SetLoaded(id, false);
    }
    // Loading does not make the ad ready; the test decides that with SetLoaded and raises the
    // loaded or failed event.
    void LoadRewardedAd(const std::string& id) override { Record("LoadRewardedAd:" + id); }
    bool IsRewardedAdReady(const std::string& id) const override { return IsLoaded(id); }
    void ShowRewardedAd(const std::string& id) override {
        Record("ShowRewardedAd:" + id);
        SetLoaded(id, false);
    }
    void SetLoaded(const std::string& id, bool loaded) {
        std::lock_guard lock(m_);
        if (loaded) loaded_.insert(id);
        else loaded_.erase(id);
    }

private:
    bool IsLoaded(const std::string& id) const {
        std::lock_guard lock(m_);
        return loaded_.count(id) > 0;
    }
    mutable std::mutex m_;
    std::set<std::string> loaded_;
};

class RecordingAttribution final : public IAttributionSdk, public CallLog {
public:
    void Initialize(const std::string&, const std::string&) override { Record("Initialize"); }
    void RegisterForAdNetworkAttribution() override { Record("RegisterForAdNetworkAttribution"); }
    void SetCustomUserId(const std::string& id) override { Record("SetCustomUserId:" + id); }
    void Event(const std::string& name) override { Record("Event:" + name); }
    // Keys and values are written as one flat list: "level" and 3 give "Event:name:level,3i". The
    // trailing colon sets an empty list apart from the plain overload.
    void Event(const std::string& name, const std::vector<AttributeValue>& kv) override {
        std::string s = "Event:" + name + ":";
        for (size_t i = 0; i < kv.size(); ++i) s += (i ? "," : "") + AttributeText(kv[i]);
        Record(s);
    }
    void EventWithAttributes(const std::string& name, const Attributes& a) override {
        std::string s = "EventWithAttributes:" + name + ":";
        for (size_t i = 0; i < a.size(); ++i) s += (i ? "," : "") + a[i].first + "=" + AttributeText(a[i].second);
        Record(s);
    }
    void AdRevenue(const AdRevenueRecord& r) override {
        // std::to_string keeps six decimals: a revenue of 0.0125 reads "0.012500", and amounts
        // below half a millionth read as zero.
        Record("AdRevenue:" + r.adPlatform + ":" + r.currency + ":" + std::to_string(r.revenue) + ":" + r.adUnitId + ":" +
               r.networkName + ":" + r.placementName);
    }
};

class RecordingAnalyticsSdk final : public IAnalyticsSdk, public CallLog {
public:
    // The test answers the dependency check (from any thread) through this.
    std::function<void(DependencyStatus)> pendingCheck;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
        Record("CheckAndFixDependenciesAsync");
        std::lock_guard lock(m_);
        // A second request replaces a callback still waiting, which then never runs.
        pendingCheck = std::move(done);
    }
    void AnswerCheck(DependencyStatus status) {
        std::function<void(DependencyStatus)> done;
        {
            std::lock_guard lock(m_);
            // Taken out under the lock and run outside it, so the callback can ask for another
            // check without a deadlock.
            done = std::move(pendingCheck);
        }
        if (done) done(status);
    }
    const void* DefaultInstance() override { return this; }
    void LogEvent(const std::string& name) override { Record("LogEvent:" + name); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) override {
        std::string s = "LogEvent:" + name + ":";
        for (size_t i = 0; i < params.size(); ++i) {
            s += (i ? "," : "") + params[i].name + "=";
            // The type order differs from AttributeValue: here index 1 is the double, and the
            // integer falls to the else branch.
            const auto& v = params[i].value;
            if (v.index() == 0) s += std::get<std::string>(v);
            else if (v.index() == 1) s += std::to_string(std::get<double>(v)) + "d";
            else s += std::to_string(std::get<int64_t>(v)) + "i";
        }
        Record(s);
    }
    void LogAppOpen() override { Record("LogAppOpen"); }

private:
    std::mutex m_;
};

class RecordingSocial final : public ISocialSdk, public CallLog {
public:
    // Set by the test; Init leaves it as it is.
    bool initialized = false;
    bool initSucceeds = true;
    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void(bool)> done) override {
        Record("Init");
        // Answers at once on the calling thread, with the outcome the test chose.
        if (done) done(initSucceeds);
    }
    void ActivateApp() override { Record("ActivateApp"); }
    // Options {"LDU"} with 0 and 0 give "SetDataProcessingOptions:LDU:0:0"; an empty list leaves
    // two colons together.
    void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override {
        std::string s = "SetDataProcessingOptions:";
        for (size_t i = 0; i < options.size(); ++i) s += (i ? "," : "") + options[i];
        Record(s + ":" + std::to_string(country) + ":" + std::to_string(state));
    }
};

class FakeDevice final : public IDevice {
public:
    std::string manufacturer;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::string Manufacturer() const override { return manufacturer; }
    int SharedPreferenceInt(const std::string& key, int d) const override {
        auto it = ints.find(key);
        // The default stands in for a missing key alone: a stored 0 comes back as 0 even when d is
        // 1.
        return it == ints.end() ? d : it->second;
    }
    std::string SharedPreferenceString(const std::string& key, const std::string& d) const override {
        auto it = strings.find(key);
        return it == strings.end() ? d : it->second;
    }
};

class RecordingAudioLogoAdUnit final : public IAudioLogoAdUnit, public CallLog {
public:
    bool available = false;
    void SetLogoPosition(LogoPosition p, int x, int y, int size) override {
        Record("SetLogoPosition:" + std::to_string(int(p)) + ":" + std::to_string(x) + ":" + std::to_string(y) + ":" +
               std::to_string(size));
    }
    // Leaves the pointers out, so null is accepted and not told apart.
    void LinkLogoToRect(engine::ui::RectTransform*, engine::ui::Canvas*) override { Record("LinkLogoToRect"); }
    bool IsAdAvailable() const override { return available; }
    void ShowAd() override { Record("ShowAd"); }
    void CloseAd() override { Record("CloseAd"); }
    void Dispose() override { Record("Dispose"); }
};

class RecordingAudioLogo final : public IAudioLogoSdk, public CallLog {
public:
    bool initialized = false;
    // Not owned: it points to the unit last handed out and is valid until the caller destroys that
    // unit.
    RecordingAudioLogoAdUnit* lastUnit = nullptr;
    void Initialize(const std::string&, const std::string& storeId) override { Record("Initialize:" + storeId); }
    bool IsInitialized() const override { return initialized; }
    std::unique_ptr<IAudioLogoAdUnit> CreateAudioLogoAdUnit() override {
        Record("CreateAudioLogoAdUnit");
        auto unit = std::make_unique<RecordingAudioLogoAdUnit>();
        lastUnit = unit.get();
        return unit;
    }
    void SetGdprConsent(bool c, const std::string& tc) override { Record(std::string("SetGdprConsent:") + (c ? "true" : "false") + ":" + tc); }
    void SetDoNotSellPrivacyString(bool d, const std::string& s) override {
        Record(std::string("SetDoNotSellPrivacyString:") + (d ? "true" : "false") + ":" + s);
    }
    void SetIsChildDirected(bool c) override { Record(std::string("SetIsChildDirected:") + (c ? "true" : "false")); }
    void OnApplicationPause(bool p) override { Record(std::string("OnApplicationPause:") + (p ? "true" : "false")); }
};

class RecordingInGameAds final : public IInGameAdSdk, public CallLog {
public:
    // With mobile true, restrict false and a privacy string of "1YNN" the line is
    // "Init:mobile:open:1YNN".
    void Init(const std::string&, bool mobile, bool restrict, const InGameUserData& u) override {
        Record(std::string("Init:") + (mobile ? "mobile" : "desktop") + ":" + (restrict ? "restrict" : "open") + ":" +
               u.usPrivacyString);
    }
    // A null camera has a line of its own, so a test can check that the camera was cleared.
    void SetMainCamera(engine::SceneCamera* c) override { Record(c ? "SetMainCamera" : "SetMainCamera:null"); }
    void Terminate() override { Record("Terminate"); }
};

class RecordingHeaderBidding final : public IHeaderBiddingSdk, public CallLog {
public:
    void Initialize(const std::string& appId) override { Record("Initialize:" + appId); }
    void SetMediationNetworkToMediation() override { Record("SetMediationNetwork"); }
    void SetUseGeoLocation(bool a) override { Record(std::string("SetUseGeoLocation:") + (a ? "true" : "false")); }
};

} // namespace halcyra
