#pragma once
// Runs actions queued from any thread on the main thread, once per frame, in the
// order they were queued. The queue outlives the component: a worker may queue
// before the component exists and the actions wait for it.
//
// The drain holds the queue's lock while actions run; the lock is re-entrant, so an
// action that queues more sees them run in the same drain, while other threads that
// queue meanwhile wait for the drain to end. An action that throws ends the drain;
// the rest run next frame.
#include <functional>

#include "engine/core/Async.h"
#include "engine/core/Component.h"
#include "halcyra/HalcyraLogger.h"

namespace halcyra {

class MainThreadDispatcher final : public engine::Component {
public:
    static constexpr const char* kObjectName = "TavishMainThreadDispatcher";

    // The dispatcher, creating its persistent scene object on first use. Main
    // thread only (the SDK calls it after the first scene has loaded).
    static MainThreadDispatcher& Instance();
    // Makes it in the runtime's persistent scene unless one exists (the SDK's start;
    // tests that drive a part of the SDK without attaching it).
    static MainThreadDispatcher& Create(engine::Runtime& runtime);
    static bool HasInstance();

    // Callable from any thread.
    static void Enqueue(std::function<void()> action);
    // Queues an action that starts the routine on the dispatcher, so it runs on
    // the main thread, owned by the persistent object.
    static void EnqueueCoroutine(std::function<engine::Task()> routine);

    // Drops whatever is queued (tests).
    static void ClearQueue();
    // Runs what is queued now, on the calling thread (the component's frame step; tests).
    static void RunQueued();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

} // namespace halcyra

namespace halcyra {

// Wraps a callback so that it runs on the main thread: at once when called there,
// else queued with copies of its arguments.
template <class... A, class F>
std::function<void(A...)> OnMain(F callback) {
    return [callback = std::move(callback)](A... args) {
        if (OnMainThread()) {
            callback(args...);
            return;
        }
        MainThreadDispatcher::Enqueue([callback, args...] { callback(args...); });
    };
}

} // namespace halcyra
