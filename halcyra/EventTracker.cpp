/*
 * Sends gameplay events to a list of back ends and reports ad revenue to the attribution SDK. The
 * facade methods loop over that list, which UseTrackers fills and starts; before that their calls
 * go nowhere. The back ends treat early calls differently: the attribution one logs and drops
 * them, while the analytics one queues them until Ready replays them in order. Both wait for the
 * Halcyra start event when initialized too soon, and their destructors take off the callbacks that
 * hold this.
 */
#include "halcyra/EventTracker.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <typeinfo>

#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraLogger.h"
#include "halcyra/MainThreadDispatcher.h"

namespace halcyra {
namespace {

// Empty optional until the first UseTrackers, which is not the same as an empty list: Trackers
// answers null only for the former.
std::optional<std::vector<std::unique_ptr<IEventTracker>>>& TheTrackers() {
    static std::optional<std::vector<std::unique_ptr<IEventTracker>>> t;
    return t;
}

IAttributionSdk* Attribution() { return Halcyra::Sdks().attribution; }
IAnalyticsSdk* AnalyticsSdk() { return Halcyra::Sdks().analytics; }

bool IsMilestone(int stage) { return stage == 10 || stage == 20 || stage == 30; }

// "{0} {1:000}": the name, a space, the number with at least three digits.
std::string StageText(const std::string& stageName, int stageNum) {
    char digits[16];
    // The sign is written by hand because %03d counts it in the width: -5 would give -05, while
    // here it gives -005. 7 gives 007 and 1234 stays whole. Widening to long long lets the lowest
    // int be negated without overflow.
    if (stageNum < 0) std::snprintf(digits, sizeof digits, "-%03lld", -static_cast<long long>(stageNum));
    else std::snprintf(digits, sizeof digits, "%03d", stageNum);
    return stageName + " " + digits;
}

// any_cast matches the exact stored type and converts nothing, so each type needs its own test. A
// string literal is stored as const char*, hence that case. A type without a test, such as
// unsigned, gives nullopt, and LogEvent leaves the pair out.
std::optional<AttributeValue> ToAttribute(const std::any& v) {
    if (auto* s = std::any_cast<std::string>(&v)) return AttributeValue(*s);
    if (auto* s = std::any_cast<const char*>(&v)) return AttributeValue(std::string(*s));
    if (auto* i = std::any_cast<int>(&v)) return AttributeValue(int64_t(*i));
    if (auto* l = std::any_cast<long>(&v)) return AttributeValue(int64_t(*l));
    if (auto* l = std::any_cast<long long>(&v)) return AttributeValue(int64_t(*l));
    if (auto* d = std::any_cast<double>(&v)) return AttributeValue(*d);
    if (auto* f = std::any_cast<float>(&v)) return AttributeValue(double(*f));
    if (auto* b = std::any_cast<bool>(&v)) return AttributeValue(*b);
    return std::nullopt;
}

// Each tracker's call has its own try block, so one that throws is logged and the next still gets
// the call. Nothing a tracker throws reaches the game code.
template <class F> void ForEachTracker(const char* operation, F call) {
    auto& trackers = TheTrackers();
    if (!trackers) return;
    for (auto& t : *trackers) {
        try {
            call(*t);
        } catch (const std::exception& e) {
            HalcyraLogger::Error(std::string("Event tracker failed in ") + operation + ": " + e.what());
        } catch (...) {
            HalcyraLogger::Error(std::string("Event tracker failed in ") + operation);
        }
    }
}

std::string PairsText(const TextMap& parameters) {
    std::string s;
    for (auto& [k, v] : parameters) s += "\n" + k + " : " + v;
    return s;
}

} // namespace

// ---- attribution back end -----------------------------------------------------

SingularEventTracker::~SingularEventTracker() { Halcyra::OnHalcyraInitialized.Remove(waiting_); }

// Called too early, it subscribes itself and runs again from the top at the start event. Replace
// keeps a single subscription however often this is called meanwhile.
void SingularEventTracker::Initialize() {
    if (!Halcyra::isInitialized()) {
        Halcyra::OnHalcyraInitialized.Replace(waiting_, [this] { Initialize(); });
        return;
    }
    if (_isInitialized) {
        HalcyraLogger::Info("Event Tracker is already initialized!");
        return;
    }
    HalcyraLogger::Info("Initialize Event Tracker");
    _isInitialized = true;
}

void SingularEventTracker::TryStage(int stageNum, const std::string& stageName) {
    if (!_isInitialized) {
        HalcyraLogger::Info("Event Tracker is NOT initialized!");
        return;
    }
    if (HalcyraLogger::Enabled(LogLevel::Info)) HalcyraLogger::Info("Try " + stageName + " " + std::to_string(stageNum));
    if (IAttributionSdk* a = Attribution()) a->Event("Try", {AttributeValue(stageName), AttributeValue(int64_t(stageNum))});
}

void SingularEventTracker::ClearStage(int stageNum, const std::string& stageName) {
    IAttributionSdk* a = Attribution();
    // The milestone goes out ahead of the readiness test, so clearing stage 10 sends Stage10 even
    // while this tracker drops the Clear event. FirebaseEventTracker sends its own Stage_10
    // through the same SDK.
    if (IsMilestone(stageNum) && a) a->Event("Stage" + std::to_string(stageNum));
    if (!_isInitialized) {
        HalcyraLogger::Info("Event Tracker is NOT initialized!");
        return;
    }
    if (HalcyraLogger::Enabled(LogLevel::Info)) HalcyraLogger::Info("Clear " + stageName + " " + std::to_string(stageNum));
    if (a) a->Event("Clear", {AttributeValue(stageName), AttributeValue(int64_t(stageNum))});
}

void SingularEventTracker::LogCustomEvent(const std::string& eventName, const TextMap* parameters) {
    if (!_isInitialized) {
        HalcyraLogger::Info("Event Tracker is NOT initialized!");
        return;
    }
    IAttributionSdk* a = Attribution();
    // Null sends the bare event, while an empty map still goes through EventWithAttributes, with
    // no pairs.
    if (parameters) {
        Attributes attributes;
        for (auto& [k, v] : *parameters) attributes.emplace_back(k, AttributeValue(v));
        if (a) a->EventWithAttributes(eventName, attributes);
        if (HalcyraLogger::Enabled(LogLevel::Info))
            HalcyraLogger::Info("Custom event " + eventName + " logged with parameters:" + PairsText(*parameters));
    } else {
        if (a) a->Event(eventName);
        if (HalcyraLogger::Enabled(LogLevel::Info)) HalcyraLogger::Info("Custom event " + eventName + " logged without parameters");
    }
}

void SingularEventTracker::LogEvent(const std::string& eventName, const AnyMap* parameters) {
    if (!_isInitialized) {
        HalcyraLogger::Info("Event Tracker is NOT initialized!");
        return;
    }
    IAttributionSdk* a = Attribution();
    if (parameters) {
        // Pairs that ToAttribute cannot convert are left out without a warning, so the logged
        // count may be below the map's size: three pairs with one unsigned value give 2.
        Attributes attributes;
        for (auto& [k, v] : *parameters)
            if (auto value = ToAttribute(v)) attributes.emplace_back(k, *value);
        if (a) a->EventWithAttributes(eventName, attributes);
        if (HalcyraLogger::Enabled(LogLevel::Info))
            HalcyraLogger::Info("Event " + eventName + " logged with " + std::to_string(attributes.size()) + " parameters");
    } else {
        if (a) a->Event(eventName);
        if (HalcyraLogger::Enabled(LogLevel::Info)) HalcyraLogger::Info("Event " + eventName + " logged without parameters");
    }
}

// ---- analytics back end -------------------------------------------------------

FirebaseEventTracker::FirebaseEventTracker() = default;

// The flag covers callbacks that can no longer be taken back, such as one already queued on the
// dispatcher. The removals stop new ones, and the ids in revenue_ follow the order used in Ready.
FirebaseEventTracker::~FirebaseEventTracker() {
    *alive_ = false;
    Halcyra::OnHalcyraInitialized.Remove(waiting_);
    if (IMediationSdk* m = Halcyra::Sdks().mediation) {
        m->OnInterstitialAdRevenuePaid.Remove(revenue_[0]);
        m->OnRewardedAdRevenuePaid.Remove(revenue_[1]);
        m->OnBannerAdRevenuePaid.Remove(revenue_[2]);
    }
}

void FirebaseEventTracker::Initialize() {
    if (_isInitialized) {
        HalcyraLogger::Warn("Analytics event tracker is already initialized!");
        return;
    }
    if (!Halcyra::isInitialized()) {
        Halcyra::OnHalcyraInitialized.Replace(waiting_, [this] { Initialize(); });
        return;
    }
    IAnalyticsSdk* sdk = AnalyticsSdk();
    if (!sdk) return;
    // The worker-thread part must not touch members, as the tracker may be gone by then; it only
    // reads the status and passes the work on.
    std::weak_ptr<bool> alive = alive_;
    sdk->CheckAndFixDependenciesAsync([this, alive, sdk](DependencyStatus status) {
        // On the analytics SDK's worker thread.
        if (status != DependencyStatus::Available) {
            HalcyraLogger::Error(std::string("Could not resolve all analytics dependencies: ") + DependencyStatusName(status));
            return;
        }
        // Moves to the main thread and tests the flag before using members. Otherwise a tracker
        // destroyed during the check would be written to.
        MainThreadDispatcher::Enqueue([this, alive, sdk] {
            auto a = alive.lock();
            if (!a || !*a) return;
            _app = sdk->DefaultInstance();
            Ready();
        });
    });
}

void FirebaseEventTracker::Ready() {
    // Two Initialize calls made before the first check ends can both arrive here; the second
    // stops, so app open is logged once.
    if (_isInitialized) return;
    if (IMediationSdk* m = Halcyra::Sdks().mediation) {
        std::weak_ptr<bool> alive = alive_;
        auto track = OnMain<std::string, AdInfo>([this, alive](std::string id, AdInfo info) {
            if (auto a = alive.lock(); a && *a) TrackAdRevenue(id, info);
        });
        m->OnInterstitialAdRevenuePaid.Replace(revenue_[0], track);
        m->OnRewardedAdRevenuePaid.Replace(revenue_[1], track);
        m->OnBannerAdRevenuePaid.Replace(revenue_[2], track);
    }
    if (IAnalyticsSdk* sdk = AnalyticsSdk()) sdk->LogAppOpen();
    // Set before the replay: queued calls such as TryStage run from the top again, and with the
    // flag still false they would only queue themselves once more.
    _isInitialized = true;
    if (dropped_ > 0)
        HalcyraLogger::Warn(std::to_string(dropped_) + " analytics events were dropped before the tracker was ready");
    std::vector<std::function<void()>> queued;
    queued.swap(_onInitialized);
    for (auto& call : queued) call();
}

void FirebaseEventTracker::Queue(std::function<void()> call) {
    // When the queue is full the newest call is dropped, so the earliest kMaxQueuedCalls events
    // survive. dropped_++ gives the old value, so this warning comes once and Ready reports the
    // total.
    if (_onInitialized.size() >= kMaxQueuedCalls) {
        if (dropped_++ == 0) HalcyraLogger::Warn("Analytics queue is full: events are dropped until the tracker is ready");
        return;
    }
    _onInitialized.push_back(std::move(call));
}

void FirebaseEventTracker::TryStage(int stageNum, const std::string& stageName) {
    if (!_isInitialized) {
        Queue([this, stageNum, stageName] { TryStage(stageNum, stageName); });
        return;
    }
    // The stage name is both the key and the start of the value: World and 7 give World = World
    // 007.
    if (IAnalyticsSdk* sdk = AnalyticsSdk()) sdk->LogEvent("Try", {{stageName, StageText(stageName, stageNum)}});
}

void FirebaseEventTracker::ClearStage(int stageNum, const std::string& stageName) {
    // The milestone goes out once, at the call, whether ready or not.
    if (IsMilestone(stageNum))
        if (IAttributionSdk* a = Attribution()) a->Event("Stage_" + std::to_string(stageNum));
    // Only the Clear part is queued. Queuing the whole method, as TryStage does, would send the
    // milestone a second time at replay.
    auto clear = [stageNum, stageName] {
        if (IAnalyticsSdk* sdk = AnalyticsSdk()) sdk->LogEvent("Clear", {{stageName, StageText(stageName, stageNum)}});
    };
    if (!_isInitialized) Queue(clear);
    else clear();
}

// Queues the call while not ready; else the bare event without parameters, or the
// parameters converted pair by pair (a pair the converter leaves out is skipped).
template <class Map, class Convert>
void FirebaseEventTracker::Send(const std::string& eventName, const Map* parameters,
                                void (FirebaseEventTracker::*again)(const std::string&, const Map*), Convert convert) {
    if (!_isInitialized) {
        // The caller's map may be gone by the replay, so it is copied. The optional keeps null
        // apart from an empty map, so the replay takes the same branch a direct call would have.
        std::optional<Map> copy;
        if (parameters) copy = *parameters;
        Queue([this, eventName, copy, again] { (this->*again)(eventName, copy ? &*copy : nullptr); });
        return;
    }
    IAnalyticsSdk* sdk = AnalyticsSdk();
    if (!sdk) return;
    if (!parameters) {
        sdk->LogEvent(eventName);
        return;
    }
    std::vector<AnalyticsParameter> list;
    list.reserve(parameters->size());
    for (auto& [k, v] : *parameters)
        if (auto p = convert(k, v)) list.push_back(std::move(*p));
    sdk->LogEvent(eventName, list);
}

void FirebaseEventTracker::LogCustomEvent(const std::string& eventName, const TextMap* parameters) {
    Send(eventName, parameters, &FirebaseEventTracker::LogCustomEvent,
         [](const std::string& k, const std::string& v) { return std::optional<AnalyticsParameter>({k, v}); });
}

// Matches exact types like ToAttribute, but has no bool case: with lives = 3 and vip = true, lives
// is sent as the int64_t 3, while vip is named in a warning and left out.
void FirebaseEventTracker::LogEvent(const std::string& eventName, const AnyMap* parameters) {
    Send(eventName, parameters, &FirebaseEventTracker::LogEvent,
         [](const std::string& k, const std::any& v) -> std::optional<AnalyticsParameter> {
             if (auto* s = std::any_cast<std::string>(&v)) return AnalyticsParameter{k, *s};
             if (auto* c = std::any_cast<const char*>(&v)) return AnalyticsParameter{k, std::string(*c)};
             if (auto* d = std::any_cast<double>(&v)) return AnalyticsParameter{k, *d};
             if (auto* f = std::any_cast<float>(&v)) return AnalyticsParameter{k, double(*f)};
             if (auto* l = std::any_cast<long>(&v)) return AnalyticsParameter{k, int64_t(*l)};
             if (auto* ll = std::any_cast<long long>(&v)) return AnalyticsParameter{k, int64_t(*ll)};
             if (auto* i = std::any_cast<int>(&v)) return AnalyticsParameter{k, int64_t(*i)};
             HalcyraLogger::Warn(std::string("Unsupported parameter type: ") + v.type().name() + " for " + k);
             return std::nullopt;
         });
}

void FirebaseEventTracker::TrackAdRevenue(const std::string& adUnitId, const AdInfo& adInfo) {
    // Ad revenue is not queued, unlike the gameplay events.
    if (!_isInitialized) return;
    IAnalyticsSdk* sdk = AnalyticsSdk();
    if (!sdk) return;
    sdk->LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                    {"ad_source", adInfo.networkName},
                                    {"ad_unit_name", adUnitId},
                                    {"ad_format", adInfo.adFormat},
                                    {"value", adInfo.revenue},
                                    {"currency", std::string("USD")}});
}

// ---- facade -------------------------------------------------------------------

void EventTracker::AfterSceneLoad() {
    std::vector<std::unique_ptr<IEventTracker>> list;
    list.push_back(std::make_unique<SingularEventTracker>());
    list.push_back(std::make_unique<FirebaseEventTracker>());
    UseTrackers(std::move(list));
}

void EventTracker::UseTrackers(std::vector<std::unique_ptr<IEventTracker>> trackers) {
    // The assignment destroys the trackers of an earlier call, whose destructors unsubscribe,
    // before the new ones are initialized.
    TheTrackers() = std::move(trackers);
    ForEachTracker("Initialize", [](IEventTracker& t) { t.Initialize(); });
}

std::vector<std::unique_ptr<IEventTracker>>* EventTracker::Trackers() {
    auto& t = TheTrackers();
    return t ? &*t : nullptr;
}

void EventTracker::TryStage(int stageNum, const std::string& stageName) {
    ForEachTracker("TryStage", [&](IEventTracker& t) { t.TryStage(stageNum, stageName); });
}
void EventTracker::ClearStage(int stageNum, const std::string& stageName) {
    ForEachTracker("ClearStage", [&](IEventTracker& t) { t.ClearStage(stageNum, stageName); });
}
void EventTracker::LogCustomEvent(const std::string& eventName, const TextMap* parameters) {
    ForEachTracker("LogCustomEvent", [&](IEventTracker& t) { t.LogCustomEvent(eventName, parameters); });
}
void EventTracker::LogEvent(const std::string& eventName, const AnyMap* parameters) {
    ForEachTracker("LogEvent", [&](IEventTracker& t) { t.LogEvent(eventName, parameters); });
}

void EventTracker::ResetForTests() {
    TheTrackers().reset();
    // The counters are static and belong to no tracker, so dropping the list does not reset them.
    SingularAdDataSender::IS_COUNT = 0;
    SingularAdDataSender::RV_COUNT = 0;
}

// ---- ad revenue -----------------------------------------------------------------

void SingularAdDataSender::SendAdData(const std::string& adUnitID, const AdInfo& adInfo) {
    IAttributionSdk* a = Attribution();
    if (!a) return;
    a->AdRevenue({"AppLovin", "USD", adInfo.revenue, adUnitID, adInfo.networkName, adInfo.placement});
    // count refers to the static counter passed in, so it runs on across ads. The fifth rewarded
    // ad sends RV_5 and the tenth RV_10; the sixth or the eleventh sends nothing.
    auto milestone = [a](int& count, const char* prefix) {
        ++count;
        if (count == 5 || count == 10) a->Event(prefix + std::to_string(count));
    };
    // A format other than these two reports revenue but counts toward no milestone.
    if (adInfo.adFormat == "REWARDED") milestone(RV_COUNT, "RV_");
    else if (adInfo.adFormat == "INTER") milestone(IS_COUNT, "IS_");
}

} // namespace halcyra
