#include "kit/components/Cooldown.h"

namespace Trellan {

engine::detail::WaitAwaiter Cooldown::Run::Wait() const {
    return engine::Async::Until([run = *this] { return run.done(); });
}

// Made with its owner where a runtime is live, so the first start in play allocates
// nothing; otherwise on the first start.
Cooldown::Cooldown(float duration) : _duration(duration) {
    if (engine::ObjectTable::Live()) _cts = std::make_unique<CancellationSource>();
}

Cooldown::~Cooldown() { _cts.reset(); }

Cooldown::Run Cooldown::Start() {
    Run handle;
    if (_isRunning) return handle; // already running: nothing to wait for here
    if (!_cts) _cts = std::make_unique<CancellationSource>();
    _isRunning = true;
    const uint64_t run = ++run_;
    handle.owner_ = this;
    handle.life_ = engine::LifeRef(_cts.get());
    handle.run_ = run;
    OnStartSignal();
    Continue(run);
    return handle;
}

// The loop's condition, checked after the start and after each tick.
void Cooldown::Continue(uint64_t run) {
    if (run != run_) return; // stopped or restarted meanwhile: this run ends silently
    if (_isRunning && _currentDuration < _duration) {
        engine::Async::Delay(_cts.get(), 1.f, [this, run] {
            if (run != run_) return;
            OnTickSignal();
            // A Stop from a tick handler still keeps the second it ticked for; a
            // Restart (or a new Start) owns the count now.
            if (run == run_ || (run_ == run + 1 && !_isRunning)) _currentDuration += 1;
            Continue(run);
        });
        return;
    }
    _isRunning = false;
    OnFinishSignal();
}

void Cooldown::Stop() {
    if (!_isRunning) return;
    ++run_;
    _isRunning = false;
    OnStopSignal();
}

void Cooldown::Restart() {
    Stop();
    OnRestartSignal();
    _currentDuration = 0;
    Start();
}

} // namespace Trellan
