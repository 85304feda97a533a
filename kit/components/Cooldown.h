#pragma once
// A countdown in whole seconds of scaled game time. Start runs until the counted
// seconds reach the duration, ticking once a second; Stop pauses it and keeps the
// count, so the next Start goes on from there; Restart counts from zero again.
//
// A duration that is not whole ends after the first whole second that reaches or
// passes it (2.5 ticks three times); 0 or less finishes at once without a tick.
// Waits resume on the frame loop and die with the cooldown, so a pending second
// ends without a tick or finish when its owner goes away.
//
// A run that is stopped or restarted from inside one of its own event handlers
// ends there: it raises no finish and never keeps counting beside the new run.
#include <cstdint>
#include <memory>

#include "engine/core/Async.h"
#include "engine/core/Object.h"
#include "kit/components/Event.h"

namespace Trellan {

class Cooldown {
public:
    // What Start returns: done once that run has ended (finished, stopped, replaced).
    class Run {
    public:
        bool done() const { return !owner_ || !life_.Alive() || owner_->run_ != run_ || !owner_->_isRunning; }
        // co_await run.Wait() inside an engine::Task.
        engine::detail::WaitAwaiter Wait() const;

    private:
        friend class Cooldown;
        const Cooldown* owner_ = nullptr;
        engine::LifeRef life_; // the owner's cancellation source: gone with the owner
        uint64_t run_ = 0;
    };

    explicit Cooldown(float duration);
    ~Cooldown();
    Cooldown(const Cooldown&) = delete;
    Cooldown& operator=(const Cooldown&) = delete;

    void SetDuration(float duration) { _duration = duration; }
    Run Start();
    void Stop();
    void Restart();

    float duration() const { return _duration; }
    float currentDuration() const { return _currentDuration; }
    bool isRunning() const { return _isRunning; }

    Event<> OnStartSignal;
    Event<> OnStopSignal;
    Event<> OnFinishSignal;
    Event<> OnTickSignal;
    Event<> OnRestartSignal;

private:
    // Pending waits are bound to it, so they die with the cooldown; a stopped or
    // replaced run's wait sees the run number change and ends there. Made once, so a
    // restart costs no allocation.
    struct CancellationSource final : engine::Object {};

    void Continue(uint64_t run);

    float _duration;
    float _currentDuration = 0;
    bool _isRunning = false;
    std::unique_ptr<CancellationSource> _cts;
    uint64_t run_ = 0;
};

} // namespace Trellan
