#pragma once
// A multicast event: handlers run in the order they were added; a handler added
// twice runs twice. Removal is by the token Add returned. Raising goes over the
// handlers present when it started: one added meanwhile waits for the next raise,
// one removed meanwhile is skipped. Raising allocates nothing. Main thread only,
// like everything that raises these.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Trellan {

using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler h) {
        if (!h) return 0;
        handlers_.push_back(std::make_unique<Entry>(Entry{++next_, std::move(h)}));
        return next_;
    }
    // Answers whether the token was still subscribed.
    bool Remove(EventToken token) {
        if (!token) return false;
        for (size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i]->token != token) continue;
            if (depth_ > 0) {
                handlers_[i]->token = 0; // swept once the outermost raise ends
                holes_ = true;
            } else {
                handlers_.erase(handlers_.begin() + long(i));
            }
            return true;
        }
        return false;
    }
    EventToken operator+=(Handler h) { return Add(std::move(h)); }
    void operator-=(EventToken token) { Remove(token); }

    bool HasSubscribers() const {
        for (auto& e : handlers_)
            if (e->token) return true;
        return false;
    }
    void Clear() {
        if (depth_ > 0) {
            for (auto& e : handlers_) e->token = 0;
            holes_ = true;
        } else {
            handlers_.clear();
        }
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t n = handlers_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry* e = handlers_[i].get(); // entries never move while raising
            if (e->token) e->fn(args...);
        }
        if (--depth_ == 0 && holes_) {
            std::erase_if(handlers_, [](const std::unique_ptr<Entry>& e) { return e->token == 0; });
            holes_ = false;
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        EventToken token;
        Handler fn;
    };
    std::vector<std::unique_ptr<Entry>> handlers_;
    EventToken next_ = 0;
    int depth_ = 0;
    bool holes_ = false;
};

} // namespace Trellan
