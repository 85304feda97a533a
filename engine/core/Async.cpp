/*
 * Holds steps of game code until a frame, a delay or a condition lets them run. A wait carries a
 * suspended coroutine or a callback: co_await queues the first through WaitAwaiter, the callback
 * functions queue the second themselves. Each Tick drops the cancelled waits, runs those that are
 * due and keeps the rest. Queuing goes through Runtime::Ambient(), which must be there by then.
 */
#include "engine/core/Async.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

void Task::promise_type::unhandled_exception() {
    try {
        // Rethrowing is the way to get at the current exception and its type. It is logged here
        // and does not reach whoever resumed the coroutine.
        throw;
    } catch (const std::exception& e) {
        Log::Error("async step failed: ", e.what());
    } catch (...) {
        Log::Error("async step failed with an unknown exception");
    }
}

// Room for the steps a busy stretch of play keeps pending (delays on every pickup
// and hit cooldown near the player), so starting one in play allocates nothing.
AsyncScheduler::AsyncScheduler(const int* frameCount) : frameCount_(frameCount) {
    waits_.reserve(128);
    incoming_.reserve(128);
}

AsyncScheduler::~AsyncScheduler() { Clear(); }

void AsyncScheduler::Clear() {
    // A wait owns its suspended coroutine, so clearing the lists alone would leak the frames.
    // Callbacks go unrun.
    for (auto* list : {&waits_, &incoming_})
        for (auto& w : *list)
            if (w.coroutine) DestroyChain(w.coroutine);
    waits_.clear();
    incoming_.clear();
}

void AsyncScheduler::Add(Wait w) {
    // Tick passes over waits whose start frame is not yet behind it. One added in frame 10 is
    // first considered in frame 11, so a delay does not count the delta of the frame it began in.
    w.startFrame = frameCount_ ? *frameCount_ : 0;
    (ticking_ ? incoming_ : waits_).push_back(std::move(w));
}

bool AsyncScheduler::Cancelled(const Wait& w) {
    if (!w.owner.Alive()) return true;
    if (w.activeOwner) {
        // Has to come before the next line, which follows the raw pointer.
        if (!w.activeOwnerLife.Alive()) return true;
        if (!w.activeOwner->activeInHierarchy()) return true;
    }
    return false;
}

void AsyncScheduler::DestroyChain(Task::Handle h) {
    while (h) {
        // The continuation is the coroutine awaiting this one. It is read first because the
        // promise is destroyed along with its frame.
        auto next = h.promise().continuation;
        h.destroy();
        h = next;
    }
}

void AsyncScheduler::Resume(Wait& w) {
    if (w.coroutine) {
        auto h = w.coroutine;
        // Cleared before resuming: the coroutine may finish, or queue a new wait with the same
        // handle, so this wait must no longer claim it.
        w.coroutine = nullptr;
        h.resume();
        return;
    }
    if (w.callback) {
        auto cb = std::move(w.callback);
        // An exception escaping from here would leave Tick halfway, with ticking_ still set and
        // the list partly compacted.
        try {
            cb();
        } catch (const std::exception& e) {
            Log::Error("async step failed: ", e.what());
        } catch (...) {
            Log::Error("async step failed with an unknown exception");
        }
    }
}

void AsyncScheduler::Tick(int frame, float scaledDelta, float unscaledDelta) {
    // While this is set, Add uses incoming_. Growing waits_ in the loop could reallocate it under
    // the reference w.
    ticking_ = true;
    // Waits that stay slide down over those that left and keep their order: if B fires among A, B
    // and C, C moves to slot 1.
    size_t write = 0;
    for (size_t i = 0; i < waits_.size(); ++i) {
        Wait& w = waits_[i];
        bool done = false;
        bool drop = false;
        if (Cancelled(w)) {
            drop = true;
        } else if (w.startFrame < frame) {
            switch (w.kind) {
            case Kind::NextFrame: done = true; break;
            case Kind::Delay:
                // Fires at the first tick that reaches the target: 0.05 s in steps of 0.016 takes
                // four ticks, at 0.064. The time beyond it is not carried over.
                w.elapsed += w.time == TimeKind::Scaled ? scaledDelta : unscaledDelta;
                done = w.elapsed >= w.target;
                break;
            case Kind::Until: {
                try {
                    done = w.until();
                } catch (const std::exception& e) {
                    Log::Error("async wait condition failed: ", e.what());
                    // A condition that throws ends the wait, and the step behind it does not run.
                    drop = true;
                }
                break;
            }
            }
        }
        if (drop) {
            if (w.coroutine) DestroyChain(w.coroutine);
            continue;
        }
        if (done) {
            Wait fired = std::move(w);
            Resume(fired);
            continue;
        }
        // The test avoids moving a wait onto itself.
        if (write != i) waits_[write] = std::move(w);
        ++write;
    }
    waits_.resize(write);
    ticking_ = false;
    for (auto& w : incoming_) waits_.push_back(std::move(w));
    incoming_.clear();
}

namespace detail {
void WaitAwaiter::await_suspend(Task::Handle h) {
    wait.coroutine = h;
    // Every wait takes its owners from the promise, so a task stays tied to them across all its
    // awaits.
    wait.owner = h.promise().owner;
    wait.activeOwner = h.promise().activeOwner;
    wait.activeOwnerLife = h.promise().activeOwnerLife;
    Runtime::Ambient()->scheduler().Add(std::move(wait));
}
} // namespace detail

static void StartTask(Task task, LifeRef owner, const GameObject* activeOwner) {
    auto h = task.Release();
    if (!h) return;
    // The owners must be set before the resume, since the first co_await copies them. The resume
    // then runs the task in the caller up to its first wait.
    h.promise().owner = owner;
    h.promise().activeOwner = activeOwner;
    h.promise().activeOwnerLife = LifeRef(activeOwner);
    h.resume();
}

void Async::Run(const Component* owner, Task task, bool cancelOnInactive) {
    // A null activeOwner turns the activity check off, leaving only the owner's life to cancel the
    // task.
    StartTask(std::move(task), LifeRef(owner), cancelOnInactive && owner ? &owner->gameObject() : nullptr);
}
void Async::Run(const GameObject* owner, Task task, bool cancelOnInactive) {
    StartTask(std::move(task), LifeRef(owner), cancelOnInactive ? owner : nullptr);
}

// The awaiter only describes the wait; nothing is queued until it is awaited.
detail::WaitAwaiter Async::Seconds(float seconds, TimeKind kind) {
    detail::WaitAwaiter a;
    a.wait.kind = AsyncScheduler::Kind::Delay;
    a.wait.time = kind;
    a.wait.target = seconds;
    return a;
}
detail::WaitAwaiter Async::NextFrame() {
    detail::WaitAwaiter a;
    a.wait.kind = AsyncScheduler::Kind::NextFrame;
    return a;
}
detail::WaitAwaiter Async::Until(InlineFunction<bool()> condition) {
    detail::WaitAwaiter a;
    a.wait.kind = AsyncScheduler::Kind::Until;
    a.wait.until = std::move(condition);
    return a;
}

void Async::Delay(const Object* owner, float seconds, Callback fn, TimeKind kind) {
    Delay(LifeRef(owner), seconds, std::move(fn), kind);
}
void Async::Delay(LifeRef owner, float seconds, Callback fn, TimeKind kind) {
    AsyncScheduler::Wait w;
    w.kind = AsyncScheduler::Kind::Delay;
    w.time = kind;
    w.target = seconds;
    w.callback = std::move(fn);
    w.owner = std::move(owner);
    Runtime::Ambient()->scheduler().Add(std::move(w));
}
// An inactive object found by a Tick cancels the delay for good: it does not pause, and activating
// the object again does not bring it back. Going inactive and back between two ticks passes
// unnoticed.
void Async::DelayWhileActive(const Component* owner, float seconds, Callback fn, TimeKind kind) {
    AsyncScheduler::Wait w;
    w.kind = AsyncScheduler::Kind::Delay;
    w.time = kind;
    w.target = seconds;
    w.callback = std::move(fn);
    w.owner = LifeRef(owner);
    if (owner) {
        w.activeOwner = &owner->gameObject();
        w.activeOwnerLife = LifeRef(w.activeOwner);
    }
    Runtime::Ambient()->scheduler().Add(std::move(w));
}
void Async::NextFrame(const Object* owner, Callback fn) {
    AsyncScheduler::Wait w;
    w.kind = AsyncScheduler::Kind::NextFrame;
    w.callback = std::move(fn);
    w.owner = LifeRef(owner);
    Runtime::Ambient()->scheduler().Add(std::move(w));
}
// The condition is first asked in a later frame, even if it already holds. The callback runs in
// the same Tick that finds it true.
void Async::WaitUntil(const Object* owner, InlineFunction<bool()> condition, Callback fn) {
    AsyncScheduler::Wait w;
    w.kind = AsyncScheduler::Kind::Until;
    w.until = std::move(condition);
    w.callback = std::move(fn);
    w.owner = LifeRef(owner);
    Runtime::Ambient()->scheduler().Add(std::move(w));
}

} // namespace engine
