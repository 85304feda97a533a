#pragma once
// A list of listeners the UI raises (clicks, value changes). Listeners may add or
// remove listeners, themselves included, while it is being raised: removals take
// effect at once, additions from the next raise.
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        auto e = std::make_unique<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    void RemoveListener(int id) {
        for (auto& e : entries_)
            if (e->id == id) e->removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (auto& e : entries_) n += e->removed ? 0 : 1;
        return n;
    }
    void Invoke(Args... args) {
        ++depth_;
        // Entries are boxed, so an addition that grows the list leaves the running one in place.
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i)
            if (!entries_[i]->removed) entries_[i]->fn(args...);
        --depth_;
        Compact();
    }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Listener fn;
    };
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }
    std::vector<std::unique_ptr<Entry>> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine::ui
