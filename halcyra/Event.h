#pragma once
// A plain event: a list of callbacks that any thread may add to or remove from.
// Raise calls a snapshot taken under the lock, so a callback may add or remove
// others (or itself) without deadlocking; they take effect from the next raise.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace halcyra {

template <class... A>
class Event {
public:
    using Callback = std::function<void(A...)>;

    // Answers an id for Remove; 0 for an empty callback, which is not added.
    int Add(Callback callback) {
        if (!callback) return 0;
        std::lock_guard lock(mutex_);
        int id = next_++;
        callbacks_.emplace_back(id, std::move(callback));
        return id;
    }
    void Remove(int id) {
        if (id == 0) return;
        std::lock_guard lock(mutex_);
        for (auto it = callbacks_.begin(); it != callbacks_.end(); ++it)
            if (it->first == id) {
                callbacks_.erase(it);
                return;
            }
    }
    // Removes the callback the id names (when it still stands), then adds this one:
    // a subscription made this way is never there twice.
    void Replace(int& id, Callback callback) {
        Remove(id);
        id = Add(std::move(callback));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        callbacks_.clear();
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return callbacks_.size();
    }
    void Raise(const A&... args) const {
        std::vector<std::pair<int, Callback>> snapshot;
        {
            std::lock_guard lock(mutex_);
            if (callbacks_.empty()) return;
            snapshot = callbacks_;
        }
        for (auto& [id, cb] : snapshot) cb(args...);
    }
    // A one-shot event: raised, then emptied (callbacks added during the raise go too).
    void RaiseOnce(const A&... args) {
        Raise(args...);
        Clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Callback>> callbacks_;
    int next_ = 1;
};

} // namespace halcyra
