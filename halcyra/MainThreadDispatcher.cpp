/*
 * Keeps a process-wide queue of actions and drains it from the frame update of one registered
 * component. The queue and the pointer to that component are separate statics, so queueing needs
 * no component, and destroying it loses no actions. Create and Awake both register the component,
 * and OnDestroy clears the pointer so that a later Instance call can make a new one.
 */
#include "halcyra/MainThreadDispatcher.h"

#include <cassert>
#include <deque>
#include <exception>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "halcyra/Halcyra.h"
#include "halcyra/HalcyraLogger.h"

namespace halcyra {
namespace {

struct Queue {
    std::recursive_mutex lock;
    std::deque<std::function<void()>> actions;
};
// Built on first use, so even code that runs during static initialization can queue.
Queue& TheQueue() {
    static Queue q;
    return q;
}
MainThreadDispatcher* g_instance = nullptr;

} // namespace

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    if (g_instance) return *g_instance;
    engine::Runtime* rt = Halcyra::AttachedRuntime();
    assert(rt && "the dispatcher needs the SDK attached to a runtime");
    return Create(*rt);
}

MainThreadDispatcher& MainThreadDispatcher::Create(engine::Runtime& runtime) {
    if (g_instance) return *g_instance;
    SetMainThread();
    engine::GameObject* go = runtime.persistentScene().CreateObject(kObjectName);
    g_instance = go->AddComponent<MainThreadDispatcher>();
    return *g_instance;
}

bool MainThreadDispatcher::HasInstance() { return g_instance != nullptr; }

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    // Calling an empty function would throw and end the drain, so it is dropped here.
    if (!action) return;
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    q.actions.push_back(std::move(action));
}

void MainThreadDispatcher::EnqueueCoroutine(std::function<engine::Task()> routine) {
    if (!routine) return;
    // Instance() is looked up when the action runs, not now, so a routine can be queued before the
    // dispatcher exists.
    Enqueue([routine = std::move(routine)] {
        engine::Async::Run(&Instance(), routine());
    });
}

void MainThreadDispatcher::ClearQueue() {
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    q.actions.clear();
}

void MainThreadDispatcher::Awake() {
    if (g_instance && g_instance != this) {
        // A second dispatcher removes itself; the first keeps the queue.
        runtime().Destroy(&gameObject());
        return;
    }
    g_instance = this;
}

void MainThreadDispatcher::Update() {
    // A duplicate that is waiting to be destroyed must not drain the queue.
    if (g_instance == this) RunQueued();
}

// Each action leaves the queue before it runs, so one that throws is not retried: with A, B, C
// queued and B throwing, A runs, B is logged and C waits for the next drain. An action that always
// queues itself again would keep this loop from ending.
void MainThreadDispatcher::RunQueued() {
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    while (!q.actions.empty()) {
        std::function<void()> action = std::move(q.actions.front());
        q.actions.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            HalcyraLogger::Error(std::string("A queued action failed: ") + e.what());
            return;
        } catch (...) {
            HalcyraLogger::Error("A queued action failed");
            return;
        }
    }
}

void MainThreadDispatcher::OnDestroy() {
    // The check keeps the registered dispatcher in place when a duplicate is destroyed.
    if (g_instance == this) g_instance = nullptr;
}

} // namespace halcyra
