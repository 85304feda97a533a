#pragma once
// Level progress and custom events, reported to two outside services: the
// attribution back end drops calls made before the SDK has started, the analytics
// back end queues them (up to a cap) and replays them once it is ready. The facade
// calls every back end in order; one back end's failure is logged and the others
// still get the call.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "halcyra/OutsideSdks.h"

namespace halcyra {

// Ordered (key, value) pairs; a null map means "without parameters".
using TextMap = std::vector<std::pair<std::string, std::string>>;
using AnyMap = std::vector<std::pair<std::string, std::any>>;

class IEventTracker {
public:
    virtual ~IEventTracker() = default;
    virtual bool IsInitialized() = 0;
    virtual void Initialize() = 0;
    virtual void TryStage(int stageNum, const std::string& stageName) = 0;
    virtual void ClearStage(int stageNum, const std::string& stageName) = 0;
    virtual void LogCustomEvent(const std::string& eventName, const TextMap* parameters) = 0;
    virtual void LogEvent(const std::string& eventName, const AnyMap* parameters) = 0;
};

// The attribution back end.
class SingularEventTracker final : public IEventTracker {
public:
    ~SingularEventTracker() override;
    bool IsInitialized() override { return _isInitialized; }
    void Initialize() override;
    void TryStage(int stageNum, const std::string& stageName) override;
    void ClearStage(int stageNum, const std::string& stageName) override;
    void LogCustomEvent(const std::string& eventName, const TextMap* parameters) override;
    void LogEvent(const std::string& eventName, const AnyMap* parameters) override;

private:
    bool _isInitialized = false;
    int waiting_ = 0; // the subscription to the SDK's initialised event
};

// The analytics back end. Its dependency check answers on a worker thread; the
// ready step is handed to the main thread, so the switch and the replay never
// race with calls being queued.
class FirebaseEventTracker final : public IEventTracker {
public:
    // Calls queued before ready beyond this are dropped and counted.
    static constexpr size_t kMaxQueuedCalls = 256;

    FirebaseEventTracker();
    ~FirebaseEventTracker() override;
    bool IsInitialized() override { return _isInitialized; }
    void Initialize() override;
    void TryStage(int stageNum, const std::string& stageName) override;
    void ClearStage(int stageNum, const std::string& stageName) override;
    void LogCustomEvent(const std::string& eventName, const TextMap* parameters) override;
    void LogEvent(const std::string& eventName, const AnyMap* parameters) override;
    void TrackAdRevenue(const std::string& adUnitId, const AdInfo& adInfo);

    size_t queuedCount() const { return _onInitialized.size(); }
    size_t droppedCount() const { return dropped_; }

private:
    void Ready();
    void Queue(std::function<void()> call);
    template <class Map, class Convert>
    void Send(const std::string& eventName, const Map* parameters,
              void (FirebaseEventTracker::*again)(const std::string&, const Map*), Convert convert);
    const void* _app = nullptr;
    bool _isInitialized = false;
    std::vector<std::function<void()>> _onInitialized;
    size_t dropped_ = 0;
    int waiting_ = 0;
    int revenue_[3] = {0, 0, 0};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class EventTracker {
public:
    static void TryStage(int stageNum, const std::string& stageName);
    static void ClearStage(int stageNum, const std::string& stageName);
    static void LogCustomEvent(const std::string& eventName, const TextMap* parameters);
    static void LogEvent(const std::string& eventName, const AnyMap* parameters);

    // After the first scene load: [attribution, analytics], each initialised.
    static void AfterSceneLoad();
    // The back ends, or null before the first scene load (tests read them).
    static std::vector<std::unique_ptr<IEventTracker>>* Trackers();
    // Replaces the back ends (tests).
    static void UseTrackers(std::vector<std::unique_ptr<IEventTracker>> trackers);
    static void ResetForTests();
};

// Ad revenue to the attribution SDK, with the 5th and 10th rewarded and
// interstitial revenue of a run as milestone events.
class SingularAdDataSender {
public:
    static inline int IS_COUNT = 0;
    static inline int RV_COUNT = 0;
    static void SendAdData(const std::string& adUnitID, const AdInfo& adInfo);
};

} // namespace halcyra
