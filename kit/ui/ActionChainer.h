#pragma once
// Runs queued steps one after another. Each step gets the continuation that starts
// the next one and calls it when it is done (a popup passes it as its on-hide
// action; a step with nothing to show calls it at once). When the queue is empty
// the end action runs.
//
// Copies share the queue but carry their own end action: set it before Start. A
// chain that runs again and again can be handed its queue (Over), kept by its owner
// and reused once the last run has let it go.
#include <deque>
#include <functional>
#include <memory>

namespace Trellan {

class ActionChainer {
public:
    using Step = std::function<void(std::function<void()> next)>;

    using Queue = std::deque<Step>;
    static ActionChainer Create() { return ActionChainer(std::make_shared<Queue>()); }
    // A chain over `queue`, emptied first. Null, or one a run still holds: a new one.
    static ActionChainer Over(std::shared_ptr<Queue>& queue) {
        if (!queue || queue.use_count() > 1) queue = std::make_shared<Queue>();
        queue->clear();
        return ActionChainer(queue);
    }

    ActionChainer& Add(Step step) {
        _actions->push_back(std::move(step));
        return *this;
    }
    ActionChainer& OnFinish(std::function<void()> action) {
        _onFinish = std::move(action);
        return *this;
    }
    // Runs the next step, or the end action when none is left. A step left empty
    // ends the chain without the end action.
    void Start() const {
        if (_actions->empty()) {
            if (_onFinish) _onFinish();
            return;
        }
        Step step = std::move(_actions->front());
        _actions->pop_front();
        if (!step) return;
        ActionChainer copy = *this;
        step([copy] { copy.Start(); });
    }

    size_t Pending() const { return _actions->size(); }

private:
    explicit ActionChainer(std::shared_ptr<Queue> queue) : _actions(std::move(queue)) {}
    std::function<void()> _onFinish;
    std::shared_ptr<Queue> _actions;
};

} // namespace Trellan
