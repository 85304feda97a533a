#pragma once
// The device clock the meta features read (pass season, boost ends), injected so
// tests can set and move it. Times are UTC (system clock since the epoch).
#include <chrono>

#include "engine/core/Clock.h"

namespace Game {

class IDeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~IDeviceClock() = default;
    virtual TimePoint Now() = 0;
};

class SystemDeviceClock final : public IDeviceClock {
public:
    TimePoint Now() override { return engine::Clock::Now(); }
};

// A clock a test sets by hand.
class ManualDeviceClock final : public IDeviceClock {
public:
    explicit ManualDeviceClock(TimePoint start = TimePoint(std::chrono::hours(24 * 20000))) : now_(start) {}
    TimePoint Now() override { return now_; }
    void Set(TimePoint t) { now_ = t; }
    template <class D> void Advance(D d) { now_ += std::chrono::duration_cast<TimePoint::duration>(d); }

private:
    TimePoint now_;
};

} // namespace Game
