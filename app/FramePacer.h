#pragma once
// Paces the window loop to the target frame rate by sleeping, not spinning: on a
// phone an idle menu drawn as fast as possible is the battery. Vsync, where the
// driver honours it, blocks in the swap already; this covers drivers that ignore it
// and targets below the display's rate.
#include <algorithm>
#include <chrono>
#include <thread>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // A screen that only waits for a tap (the start panel) and has gone untouched this
    // long runs at the idle rate: its slow hint and belt still read as moving at it,
    // and each frame of the belt costs a software renderer the same however far it
    // moved, so fewer frames are the saving.
    static constexpr Clock::duration kIdleAfter = std::chrono::seconds(2);
    static constexpr int kIdleFps = 20;

    // fps <= 0: the default rate.
    void SetTarget(int fps) {
        if (fps <= 0) fps = kDefaultFps;
        if (fps == fps_) return;
        fps_ = fps;
        Apply();
    }
    int target() const { return fps_; }

    // Once a frame: whether input came and whether the screen only waits. Input brings
    // the full rate back at once.
    void Note(Clock::time_point now, bool touched, bool waiting) {
        if (touched || !seen_) lastTouch_ = now;
        seen_ = true;
        const bool idle = waiting && now - lastTouch_ >= kIdleAfter;
        if (idle == idle_) return;
        idle_ = idle;
        Apply();
    }
    bool idle() const { return idle_; }
    // The rate frames are paced at now.
    int rate() const { return idle_ ? std::min(fps_, kIdleFps) : fps_; }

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
    void Apply() {
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate()));
    }

    static constexpr int kDefaultFps = 60;
    int fps_ = kDefaultFps;
    bool idle_ = false, seen_ = false;
    Clock::duration period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kDefaultFps));
    Clock::time_point next_{};
    Clock::time_point lastTouch_{};
};

} // namespace app
