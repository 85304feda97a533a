#pragma once
// The signal subscriptions one owner holds, written once and released together:
//     subs_.Bind(bus);                                   // in Construct
//     subs_.Add<OnLevelStartedSignal>(this, &X::OnLevelStarted);
//     subs_.Clear();                                     // in OnDisable / OnDestroy / Dispose
// The set also releases on destruction. If the bus goes first (a scene's bus scope
// ending before an object kept across scenes), the set learns of it and forgets its
// tokens, so releasing later touches nothing.
//
// Main thread only. A set is tied to its owner: it is neither copied nor moved.
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/di/SignalBus.h"

namespace engine::di {

class Subscriptions {
public:
    Subscriptions() = default;
    explicit Subscriptions(SignalBus& bus) { Bind(bus); }
    ~Subscriptions() { Unbind(); }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    // Subscriptions made from now on go to `bus`; those on another bus are released.
    void Bind(SignalBus& bus);
    // Binds to `bus`, or releases and unbinds when it is null.
    void Bind(SignalBus* bus) {
        if (bus) Bind(*bus);
        else Unbind();
    }
    void Unbind() {
        Clear();
        Detach();
    }
    SignalBus* bus() const { return bus_; }
    bool bound() const { return bus_ != nullptr; }

    // False (nothing subscribed) when unbound or when the bus refused.
    template <class S, class O, class M>
        requires std::is_member_function_pointer_v<M>
    bool Add(O* owner, M method) {
        return Keep(bus_ ? bus_->Subscribe<S>(owner, method) : Subscription{});
    }
    template <class S, class F> bool Add(F&& handler) {
        return Keep(bus_ ? bus_->Subscribe<S>(std::forward<F>(handler)) : Subscription{});
    }

    // Removes every subscription held; the bus stays bound.
    void Clear();
    bool empty() const { return tokens_.empty(); }
    size_t size() const { return tokens_.size(); }

private:
    friend class SignalBus;
    bool Keep(Subscription s) {
        if (s) tokens_.push_back(s);
        return bool(s);
    }
    void Detach();
    void BusGone() {
        tokens_.clear();
        bus_ = nullptr;
        prev_ = next_ = nullptr;
    }

    SignalBus* bus_ = nullptr;
    std::vector<Subscription> tokens_;
    Subscriptions* prev_ = nullptr; // the bus's list of sets bound to it
    Subscriptions* next_ = nullptr;
};

} // namespace engine::di
