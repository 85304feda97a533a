#pragma once
// The game's only way to analytics; the bound implementation fans each call out to
// every back end in order.
#include <string>
#include <vector>

#include "kit/common/Services.h"

namespace Trellan {

struct AnalyticsParam {
    std::string key;
    std::string value; // values travel as text
    AnalyticsParam(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    template <class T>
        requires std::is_arithmetic_v<T>
    AnalyticsParam(std::string k, T v) : key(std::move(k)), value(std::to_string(v)) {}
    // "Key: {0}, Value: {1}"
    std::string ToString() const { return "Key: " + key + ", Value: " + value; }
};

class IAnalytics : public IService {
public:
    virtual void LevelStarted(int level) = 0;
    virtual void LevelCompleted(int level) = 0;
    virtual void LevelFailed(int level) = 0;
    virtual void LogEvent(const std::string& eventName, const std::vector<AnalyticsParam>& analyticsParams) = 0;
    virtual void LogAdRewarded(const std::string& adLocation, const std::string& adID, const std::string& adProvider) = 0;
    virtual void LogAdInterstitial(const std::string& adLocation, const std::string& adID,
                                   const std::string& adProvider) = 0;
};

} // namespace Trellan
