#pragma once
// The device clock (calendar dates, daily rewards, boost durations). Tests replace it.
#include <chrono>
#include <functional>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now() { return Override() ? Override()() : std::chrono::system_clock::now(); }
    static void SetOverride(std::function<TimePoint()> f) { Override() = std::move(f); }
    static void ClearOverride() { Override() = nullptr; }

private:
    static std::function<TimePoint()>& Override() {
        static std::function<TimePoint()> f;
        return f;
    }
};

} // namespace engine
