#pragma once
// Paces the window loop to the target frame rate by sleeping, not spinning: on a
// phone an idle menu drawn as fast as possible is the battery. Vsync, where the
// driver honours it, blocks in the swap already; this covers drivers that ignore it
// and targets below the display's rate.
#include <chrono>
#include <thread>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // fps <= 0: the default rate.
    void SetTarget(int fps) {
        if (fps <= 0) fps = kDefaultFps;
        if (fps == fps_) return;
        fps_ = fps;
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    }
    int target() const { return fps_; }

    // When the frame that started at `frameStart` may end. Deadlines follow each other
    // a period apart so the rate holds on average; after a stall longer than a frame
    // the schedule starts again from now rather than rushing to catch up.
    Clock::time_point Deadline(Clock::time_point now) {
        next_ += period_;
        if (next_ < now - period_ || next_ > now + period_) next_ = now;
        return next_;
    }

    // Sleeps until the next deadline.
    void Wait() {
        const Clock::time_point until = Deadline(Clock::now());
        std::this_thread::sleep_until(until);
    }

private:
    static constexpr int kDefaultFps = 60;
    int fps_ = 0;
    Clock::duration period_{};
    Clock::time_point next_{};
};

} // namespace app
