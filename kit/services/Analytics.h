#pragma once
// The bound analytics facade: every call goes to each back end in order, the
// analytics SDK's first, then the publisher SDK's event tracker. A back end that
// throws is logged and the rest still get the call.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/services/IAnalytics.h"
#include "kit/services/IGameAnalyticsSdk.h"
#include "kit/services/SDKKeyIdentifierData.h"

namespace Trellan {

class AnalyticsFactory {
public:
    explicit AnalyticsFactory(IGameAnalyticsSdk& sdk, SDKKeyIdentifierData keys = {}) : sdk_(sdk), keys_(std::move(keys)) {}
    // A new ByteBrewAnalytics, then a new TavishAnalytics.
    std::vector<std::unique_ptr<IAnalytics>> Create();

private:
    IGameAnalyticsSdk& sdk_;
    SDKKeyIdentifierData keys_;
};

class Analytics final : public IAnalytics {
public:
    static constexpr const char* LOG_AREA = "Analytics";

    explicit Analytics(AnalyticsFactory factory);
    // A fixed list of back ends (tests).
    explicit Analytics(std::vector<std::unique_ptr<IAnalytics>> backEnds);

    void InitializeService() override;
    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;
    void LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& analyticsParams) override;
    void LogAdRewarded(const std::string& adLocation, const std::string& adID, const std::string& adProvider) override;
    void LogAdInterstitial(const std::string& adLocation, const std::string& adID, const std::string& adProvider) override;

    // "{", then per parameter a line break, a space and its text form, then a line break and "}".
    static std::string ConvertParametersToString(const std::vector<AnalyticsParam>& parameters);

private:
    template <class F> void ForEach(const char* operation, F call);
    std::unique_ptr<AnalyticsFactory> factory_;
    std::vector<std::unique_ptr<IAnalytics>> _analyticsList;
};

// Over the analytics SDK.
class ByteBrewAnalytics final : public IAnalytics {
public:
    // Starts the SDK with the analytics game id and key.
    ByteBrewAnalytics(IGameAnalyticsSdk& sdk, std::string gameId, std::string secretKey);
    void InitializeService() override;
    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;
    void LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& analyticsParams) override;
    void LogAdRewarded(const std::string& adLocation, const std::string& adID, const std::string& adProvider) override;
    void LogAdInterstitial(const std::string& adLocation, const std::string& adID, const std::string& adProvider) override;

private:
    IGameAnalyticsSdk& sdk_;
    std::string gameId_, secretKey_;
};

// Over the publisher SDK's event tracker.
class TavishAnalytics final : public IAnalytics {
public:
    void InitializeService() override {}
    void LevelStarted(int level) override;
    void LevelCompleted(int level) override;
    void LevelFailed(int level) override;
    void LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& analyticsParams) override;
    void LogAdRewarded(const std::string&, const std::string&, const std::string&) override {}
    void LogAdInterstitial(const std::string&, const std::string&, const std::string&) override {}
};

class NullAnalytics final : public IAnalytics {
public:
    void InitializeService() override {}
    void LevelStarted(int) override {}
    void LevelCompleted(int) override {}
    void LevelFailed(int) override {}
    void LogEvent(const std::string&, const std::vector<AnalyticsParam>&) override {}
    void LogAdRewarded(const std::string&, const std::string&, const std::string&) override {}
    void LogAdInterstitial(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace Trellan
