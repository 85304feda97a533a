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

#include "engine/core/Object.h"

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

// The handlers one owner added to other objects' events, written once and removed
// together: with Clear (on disable, on destroy) and when the set itself goes.
//     _eventLinks.Add(listener, listener->OnTriggerEnterSignal, [this](auto&, auto&) { ... });
// Each link watches the object that holds the event, so an event whose object has
// already gone is left alone; a null holder is one that outlives the set. The first
// few links live in the set itself, so an owner of one or two allocates nothing.
class EventLinks {
public:
    EventLinks() = default;
    ~EventLinks() { Clear(); }
    EventLinks(const EventLinks&) = delete;
    EventLinks& operator=(const EventLinks&) = delete;

    template <class... Args, class F>
    bool Add(const engine::Object* holder, Event<Args...>& event, F&& handler) {
        const EventToken token = event.Add(std::forward<F>(handler));
        if (!token) return false;
        const Link link{holder ? holder->Handle() : engine::ObjectHandle{}, holder != nullptr, &event, token,
                        &RemoveFrom<Args...>};
        if (inline_count_ < kInline) inline_[inline_count_++] = link;
        else more_.push_back(link);
        return true;
    }
    void Clear() {
        for (size_t i = 0; i < inline_count_; ++i) Remove(inline_[i]);
        for (const Link& l : more_) Remove(l);
        inline_count_ = 0;
        more_.clear();
    }
    bool empty() const { return size() == 0; }
    size_t size() const { return inline_count_ + more_.size(); }

private:
    struct Link {
        engine::ObjectHandle holder;
        bool watched = false; // false: the holder outlives the set
        void* event = nullptr;
        EventToken token = 0;
        void (*remove)(void*, EventToken) = nullptr;
    };
    template <class... Args>
    static void RemoveFrom(void* event, EventToken token) {
        static_cast<Event<Args...>*>(event)->Remove(token);
    }
    static void Remove(const Link& l) {
        if (!l.watched || engine::ObjectTable::IsAlive(l.holder)) l.remove(l.event, l.token);
    }

    static constexpr size_t kInline = 3;
    Link inline_[kInline];
    size_t inline_count_ = 0;
    std::vector<Link> more_;
};

} // namespace Trellan
