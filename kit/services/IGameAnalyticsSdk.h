#pragma once
// The analytics SDK behind ByteBrewAnalytics: progression, custom and ad events.
#include <string>
#include <vector>

#include "kit/services/IAnalytics.h"

namespace Trellan {

enum class ProgressionStatus { Started, Completed, Failed };
enum class AdEventKind { Reward, Interstitial };

class IGameAnalyticsSdk {
public:
    virtual ~IGameAnalyticsSdk() = default;
    // The game id and key come from the ids-and-keys asset; the SDK keeps them to itself.
    virtual void Initialize(const std::string& gameId, const std::string& secretKey) = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& environment, const std::string& stage) = 0;
    // Keys are distinct; values travel as text.
    virtual void CustomEvent(const std::string& name, const std::vector<AnalyticsParam>& parameters) = 0;
    virtual void AdEvent(AdEventKind kind, const std::string& location, const std::string& adId) = 0;
};

const char* ProgressionStatusName(ProgressionStatus status);

} // namespace Trellan
