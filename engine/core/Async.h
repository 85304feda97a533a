#pragma once
// Asynchronous steps that continue on the frame loop: delays in scaled or real time,
// waits until a condition holds, the next frame. A step bound to an owner is dropped
// when the owner dies (or, if asked, is deactivated). A step started in a frame never
// completes inside that frame: even a delay of 0 ends at the next frame's update.
//
// Two forms: callbacks (Async::Delay(owner, 0.5f, fn)) and coroutines:
//   engine::Task Blink() { co_await engine::Async::Seconds(0.5f); ... }
//   engine::Async::Run(this, Blink());
#include <coroutine>
#include <exception>
#include <functional>

#include "engine/core/InlineFunction.h"
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

enum class TimeKind { Scaled, Realtime };

// Fire-and-forget coroutine. It starts when passed to Async::Run or when awaited.
class Task {
public:
    struct promise_type {
        LifeRef owner;
        const GameObject* activeOwner = nullptr; // cancelled when this goes inactive
        LifeRef activeOwnerLife;
        std::coroutine_handle<promise_type> continuation;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                h.destroy();
                if (next) return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy(); // never started
    }
    Handle Release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a task runs it and resumes the awaiter when it ends; it inherits the owner.
    bool await_ready() const noexcept { return !h_; }
    std::coroutine_handle<> await_suspend(Handle awaiting) {
        auto h = Release();
        h.promise().continuation = awaiting;
        h.promise().owner = awaiting.promise().owner;
        h.promise().activeOwner = awaiting.promise().activeOwner;
        h.promise().activeOwnerLife = awaiting.promise().activeOwnerLife;
        return h;
    }
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Runs every pending step of one runtime; the runtime ticks it after updates.
class AsyncScheduler {
public:
    enum class Kind { Delay, NextFrame, Until };
    struct Wait {
        Kind kind;
        TimeKind time = TimeKind::Scaled;
        float target = 0;
        float elapsed = 0;
        int startFrame = 0;
        InlineFunction<bool()> until;
        Callback callback;
        Task::Handle coroutine;
        LifeRef owner;
        const GameObject* activeOwner = nullptr;
        LifeRef activeOwnerLife;
    };

    // frameCount: the owning runtime's frame counter, read when a step is added.
    explicit AsyncScheduler(const int* frameCount = nullptr);
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;
    AsyncScheduler& operator=(const AsyncScheduler&) = delete;
    void Add(Wait w);
    // Advances every step started before this frame.
    void Tick(int frame, float scaledDelta, float unscaledDelta);
    size_t pending() const { return waits_.size(); }
    void Clear();

private:
    static bool Cancelled(const Wait& w);
    static void Resume(Wait& w);
    static void DestroyChain(Task::Handle h);
    std::vector<Wait> waits_;
    std::vector<Wait> incoming_;
    const int* frameCount_;
    bool ticking_ = false;
};

namespace detail {
struct WaitAwaiter {
    AsyncScheduler::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

class Async {
public:
    // Starts a coroutine bound to an owner (null: unbound). With cancelOnInactive the
    // step is also dropped when the owner's object is not active in the hierarchy.
    static void Run(const Component* owner, Task task, bool cancelOnInactive = false);
    static void Run(const GameObject* owner, Task task, bool cancelOnInactive = false);
    static void Run(Task task) { Run(static_cast<const GameObject*>(nullptr), std::move(task)); }

    // Awaitables for use inside a Task.
    static detail::WaitAwaiter Seconds(float seconds, TimeKind kind = TimeKind::Scaled);
    static detail::WaitAwaiter RealSeconds(float seconds) { return Seconds(seconds, TimeKind::Realtime); }
    static detail::WaitAwaiter NextFrame();
    static detail::WaitAwaiter Until(InlineFunction<bool()> condition);

    // Callback forms.
    static void Delay(const Object* owner, float seconds, Callback fn,
                      TimeKind kind = TimeKind::Scaled);
    // For plain services that are not scene objects: bound to any life token.
    static void Delay(LifeRef owner, float seconds, Callback fn, TimeKind kind = TimeKind::Scaled);
    static void DelayWhileActive(const Component* owner, float seconds, Callback fn,
                                 TimeKind kind = TimeKind::Scaled);
    static void NextFrame(const Object* owner, Callback fn);
    static void WaitUntil(const Object* owner, InlineFunction<bool()> condition, Callback fn);
};

} // namespace engine
