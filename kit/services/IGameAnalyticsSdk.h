#pragma once
// The analytics SDK behind ByteBrewAnalytics: progression, custom and ad events.
#include <string>
#include <utility>
#include <vector>

namespace Trellan {

enum class ProgressionStatus { Started, Completed, Failed };
enum class AdEventKind { Reward, Interstitial };

class IGameAnalyticsSdk {
public:
    virtual ~IGameAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& environment, const std::string& stage) = 0;
    virtual void CustomEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters) = 0;
    virtual void AdEvent(AdEventKind kind, const std::string& location, const std::string& adId) = 0;
};

const char* ProgressionStatusName(ProgressionStatus status);

} // namespace Trellan
