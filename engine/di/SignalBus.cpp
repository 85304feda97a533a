#include "engine/di/SignalBus.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/di/Subscriptions.h"

namespace engine::di {

// Room for the snapshots of a few nested deliveries, so a fire deeper or wider than
// any before it still takes no block in play.
SignalBus::SignalBus() : root_(this), scope_(0) { stack_.reserve(256); }

void SignalBus::KeepSpareRecords(int count) {
    SignalBus& r = *root_;
    int have = 0;
    for (const Handler* h = r.free_; h && have < count; h = h->nextFree) ++have;
    for (; have < count; ++have) {
        auto h = std::make_unique<Handler>();
        h->nextFree = r.free_;
        r.free_ = h.release();
    }
}

SignalBus::SignalBus(SignalBus& parent) : root_(parent.root_), scope_(parent.root_->nextScope_++) {}

SignalBus::~SignalBus() {
    // Sets bound here outlive it only when their owner outlives the context; they
    // forget their tokens rather than reach into a dead bus later.
    while (sets_) {
        Subscriptions* s = sets_;
        sets_ = s->next_;
        s->BusGone();
    }
    if (root_ != this) Clear();
    while (free_) {
        std::unique_ptr<Handler> h(free_);
        free_ = h->nextFree;
    }
}

std::unique_ptr<SignalBus::Handler> SignalBus::NewHandler(InlineFunction<void(const void*)> invoke) {
    SignalBus& r = *root_;
    std::unique_ptr<Handler> h;
    if (r.free_) {
        h.reset(r.free_);
        r.free_ = h->nextFree;
        *h = Handler{};
    } else {
        h = std::make_unique<Handler>();
    }
    h->invoke = std::move(invoke);
    return h;
}

SignalBus::Signal& SignalBus::Slot(uint32_t id, std::string_view name) {
    auto& all = root_->signals_;
    if (id >= all.size()) all.resize(id + 1);
    if (!all[id]) {
        all[id] = std::make_unique<Signal>();
        all[id]->name = name;
    }
    return *all[id];
}

const SignalBus::Signal* SignalBus::Find(uint32_t id) const {
    const auto& all = root_->signals_;
    return id < all.size() ? all[id].get() : nullptr;
}

void SignalBus::Declare(uint32_t id, std::string_view name) {
    Slot(id, name).declared = true; // a repeated declaration is the same signal
}

void SignalBus::FireErased(uint32_t id, std::string_view name, const void* signal) {
    SignalBus& r = *root_;
    Signal* s = id < r.signals_.size() ? r.signals_[id].get() : nullptr;
    if (!s || !s->declared) {
        Log::Error("SignalBus: fired undeclared signal ", name, "; dropped");
        return;
    }
    // Restores the buffer and the depth however the delivery ends.
    struct Delivery {
        SignalBus& r;
        Signal& s;
        size_t begin;
        ~Delivery() {
            r.stack_.resize(begin);
            if (--s.depth == 0 && s.dirty) r.Compact(s);
        }
    } delivery{r, *s, r.stack_.size()};
    ++s->depth;

    const size_t begin = delivery.begin;
    for (const auto& h : s->handlers)
        if (h->alive) r.stack_.push_back(h.get());
    const size_t end = r.stack_.size();

    // By index: nested fires push onto the same buffer and may move it.
    for (size_t i = begin; i < end; ++i) {
        Handler* h = r.stack_[i];
        if (h->alive) h->invoke(signal);
    }
}

Subscription SignalBus::Add(uint32_t id, std::string_view name, std::unique_ptr<Handler> h) {
    Signal& s = Slot(id, name);
    if (!s.declared) {
        Log::Error("SignalBus: subscribe to undeclared signal ", name, "; refused");
        return {};
    }
    if (h->owner) {
        for (const auto& other : s.handlers) {
            if (other->alive && other->owner == h->owner && other->method == h->method) {
                Log::Error("SignalBus: the same method of the same object subscribed twice to ", name,
                           "; second subscription refused");
                return {};
            }
        }
    }
    h->id = root_->nextId_++;
    h->scope = scope_;
    const Subscription token{id, h->id};
    s.handlers.push_back(std::move(h));
    return token;
}

bool SignalBus::Drop(Signal& s, Handler& h) {
    h.alive = false;
    if (s.depth > 0) s.dirty = true; // its record may sit in a snapshot
    else Compact(s);
    return true;
}

void SignalBus::Compact(Signal& s) {
    // Dead records go to the root's free list, their handlers dropped now (never
    // while one may still be running: this waits for the deliveries to end).
    SignalBus& r = *root_;
    size_t k = 0;
    for (auto& h : s.handlers) {
        if (h->alive) {
            s.handlers[k++] = std::move(h);
            continue;
        }
        h->invoke = nullptr;
        h->owner = nullptr;
        h->nextFree = r.free_;
        r.free_ = h.release();
    }
    s.handlers.resize(k);
    s.dirty = false;
}

void SignalBus::Unsubscribe(Subscription token) {
    if (!TryUnsubscribe(token)) {
        const Signal* s = Find(token.signal);
        Log::Error("SignalBus: unsubscribe from ", s ? s->name : std::string_view("an unknown signal"),
                   " without a matching subscription");
    }
}

bool SignalBus::TryUnsubscribe(Subscription token) {
    if (!token) return false;
    auto& all = root_->signals_;
    if (token.signal >= all.size() || !all[token.signal]) return false;
    Signal& s = *all[token.signal];
    for (const auto& h : s.handlers)
        if (h->alive && h->id == token.id) return Drop(s, *h);
    return false;
}

bool SignalBus::Remove(uint32_t id, std::string_view name, const void* owner, const MethodKey& method,
                       bool complain) {
    auto& all = root_->signals_;
    if (id < all.size() && all[id]) {
        Signal& s = *all[id];
        for (const auto& h : s.handlers)
            if (h->alive && h->owner == owner && h->method == method) return Drop(s, *h);
    }
    if (complain) {
        Log::Error("SignalBus: unsubscribe from ", name, " without a matching subscription");
    }
    return false;
}

int SignalBus::Clear() {
    int removed = 0;
    for (auto& slot : root_->signals_) {
        if (!slot) continue;
        bool any = false;
        for (auto& h : slot->handlers) {
            if (h->alive && h->scope == scope_) {
                h->alive = false;
                any = true;
                ++removed;
            }
        }
        if (!any) continue;
        if (slot->depth > 0) slot->dirty = true;
        else Compact(*slot);
    }
    return removed;
}

} // namespace engine::di
