/*
 * Fans level, custom and ad events out to a list of back ends and translates them into each SDK's
 * own calls. The facade owns the back ends, which a factory creates or the caller hands in, and
 * sends events through ForEach, so a throwing back end cannot stop the next. The two back ends
 * differ in coverage: one turns levels into progression events and reports ads, the other uses
 * stage calls and custom events and ignores ads.
 */
#include "kit/services/Analytics.h"

#include <exception>

#include "engine/core/Log.h"
#include "halcyra/EventTracker.h"

namespace Trellan {
namespace {

// Keeps the parameters' order and any repeated keys.
std::vector<std::pair<std::string, std::string>> ToPairs(const std::vector<AnalyticsParam>& params) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(params.size());
    for (auto& p : params) out.emplace_back(p.key, p.value);
    return out;
}

// Level 3 becomes "Level_3"; no padding is added, so names do not sort numerically.
std::string Stage(int level) { return "Level_" + std::to_string(level); }

} // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Started: return "Started";
    case ProgressionStatus::Completed: return "Completed";
    case ProgressionStatus::Failed: return "Failed";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Started";
}

std::vector<std::unique_ptr<IAnalytics>> AnalyticsFactory::Create() {
    std::vector<std::unique_ptr<IAnalytics>> list;
    // Constructing this back end already initializes the SDK, so each Create does so too.
    list.push_back(std::make_unique<ByteBrewAnalytics>(sdk_, keys_.AnalyticsGameId, keys_.AnalyticsSecretKey));
    list.push_back(std::make_unique<TavishAnalytics>());
    return list;
}

// ---- the facade -------------------------------------------------------------

Analytics::Analytics(AnalyticsFactory factory)
    : factory_(std::make_unique<AnalyticsFactory>(factory)), _analyticsList(factory_->Create()) {}

// Leaves factory_ null, which makes InitializeService keep this list instead of rebuilding it.
Analytics::Analytics(std::vector<std::unique_ptr<IAnalytics>> backEnds) : _analyticsList(std::move(backEnds)) {}

// The try block sits inside the loop so that a failure costs one back end one call. The operation
// name serves only the log.
template <class F> void Analytics::ForEach(const char* operation, F call) {
    for (auto& backEnd : _analyticsList) {
        try {
            call(*backEnd);
        } catch (const std::exception& e) {
            engine::Log::Warning("analytics back end failed in ", operation, ": ", e.what());
        } catch (...) {
            engine::Log::Warning("analytics back end failed in ", operation);
        }
    }
}

void Analytics::InitializeService() {
    // Create finishes before the assignment, so if it throws, the previous back ends stay. This
    // call does not pass through ForEach, and the exception reaches the caller.
    if (factory_) _analyticsList = factory_->Create();
}
void Analytics::LevelStarted(int level) { ForEach("LevelStarted", [&](IAnalytics& a) { a.LevelStarted(level); }); }
void Analytics::LevelCompleted(int level) { ForEach("LevelCompleted", [&](IAnalytics& a) { a.LevelCompleted(level); }); }
void Analytics::LevelFailed(int level) { ForEach("LevelFailed", [&](IAnalytics& a) { a.LevelFailed(level); }); }
void Analytics::LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& params) {
    ForEach("LogEvent", [&](IAnalytics& a) { a.LogEvent(eventName, params); });
}
void Analytics::LogAdRewarded(const std::string& loc, const std::string& id, const std::string& provider) {
    ForEach("LogAdRewarded", [&](IAnalytics& a) { a.LogAdRewarded(loc, id, provider); });
}
void Analytics::LogAdInterstitial(const std::string& loc, const std::string& id, const std::string& provider) {
    ForEach("LogAdInterstitial", [&](IAnalytics& a) { a.LogAdInterstitial(loc, id, provider); });
}

// An empty list gives the two braces with one line break between them.
std::string Analytics::ConvertParametersToString(const std::vector<AnalyticsParam>& parameters) {
    std::string s = "{";
    for (auto& p : parameters) s += "\n " + p.ToString();
    return s + "\n}";
}

// ---- over the analytics SDK ----------------------------------------------------

ByteBrewAnalytics::ByteBrewAnalytics(IGameAnalyticsSdk& sdk, std::string gameId, std::string secretKey)
    : sdk_(sdk), gameId_(std::move(gameId)), secretKey_(std::move(secretKey)) {
    // Reads the members, not the parameters, which have been moved from by now.
    sdk_.Initialize(gameId_, secretKey_);
}
void ByteBrewAnalytics::InitializeService() { sdk_.Initialize(gameId_, secretKey_); }
void ByteBrewAnalytics::LevelStarted(int level) { sdk_.ProgressionEvent(ProgressionStatus::Started, "Level", Stage(level)); }
void ByteBrewAnalytics::LevelCompleted(int level) {
    sdk_.ProgressionEvent(ProgressionStatus::Completed, "Level", Stage(level));
}
void ByteBrewAnalytics::LevelFailed(int level) { sdk_.ProgressionEvent(ProgressionStatus::Failed, "Level", Stage(level)); }
void ByteBrewAnalytics::LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& params) {
    sdk_.CustomEvent(eventName, params);
}
void ByteBrewAnalytics::LogAdRewarded(const std::string& loc, const std::string& id, const std::string&) {
    sdk_.AdEvent(AdEventKind::Reward, loc, id);
}
// The SDK gets the location with an empty ad id; the id and provider passed in are dropped,
// whereas a rewarded ad keeps its id.
void ByteBrewAnalytics::LogAdInterstitial(const std::string& loc, const std::string&, const std::string&) {
    sdk_.AdEvent(AdEventKind::Interstitial, loc, "");
}

// ---- over the event tracker -------------------------------------------------------

void TavishAnalytics::LevelStarted(int level) { halcyra::EventTracker::TryStage(level, "Stage"); }
void TavishAnalytics::LevelCompleted(int level) { halcyra::EventTracker::ClearStage(level, "Stage"); }
// Failure travels as a custom event, unlike start and completion, which use stage calls. Level 7
// is sent as Stage = "7", without the "Level_" prefix.
void TavishAnalytics::LevelFailed(int level) {
    const halcyra::TextMap map = {{"Stage", std::to_string(level)}};
    halcyra::EventTracker::LogCustomEvent("DetailedStageFailure", &map);
}
// The map is a local passed by address, so it lives only until this call returns.
void TavishAnalytics::LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& params) {
    const halcyra::TextMap map = ToPairs(params);
    halcyra::EventTracker::LogCustomEvent(eventName, &map);
}

} // namespace Trellan
