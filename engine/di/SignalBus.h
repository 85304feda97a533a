#pragma once
// Typed signal bus. Signals are value structs; each type is declared once (a second
// declaration merges into the first) and may have any number of subscribers, none
// included.
//
// Delivery is synchronous inside Fire, in subscription order, over the subscriber
// list as it was when Fire started: a handler added during delivery waits for the
// next fire, a handler removed during delivery is skipped. A signal fired from a
// handler is delivered completely before the outer delivery goes on. An exception
// thrown by a handler leaves Fire and reaches the code that fired.
//
// Subscriptions have an identity so they can be removed again: either the token
// returned by Subscribe, or the (owner, member function) pair:
//     bus.Subscribe<OnLevelStartedSignal>(this, &GameManager::OnLevelStarted);
//     bus.Unsubscribe<OnLevelStartedSignal>(this, &GameManager::OnLevelStarted);
//
// A scope (SignalBus(parent)) is a view of its parent's bus for one context: it
// shares the signals and subscribers, and on Clear or destruction removes every
// subscription made through it that is still there, so a scene that ends cannot
// leave handlers into destroyed objects behind.
//
// Main thread only. Steady-state Fire allocates nothing: subscriber records are
// stable and the snapshot goes into one reused buffer. A record given up is kept
// for the next subscription, and a handler of up to 48 bytes (an owner and a member
// function, a few captures) lives inside it, so an object that unsubscribes when
// switched off and subscribes again when switched on allocates nothing either.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/InlineFunction.h"
#include "engine/di/TypeId.h"

namespace engine::di {

struct SignalFamily;
class Subscriptions;

// Identifies one subscription; false when Subscribe refused.
struct Subscription {
    uint32_t signal = UINT32_MAX;
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

class SignalBus {
public:
    SignalBus();
    // A scope over `parent`'s signals (see above). The parent must outlive it.
    explicit SignalBus(SignalBus& parent);
    ~SignalBus();
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    template <class T> void DeclareSignal();
    template <class T> bool IsDeclared() const;

    // Fire to every subscriber; an undeclared signal is logged as an error and dropped.
    template <class T> void Fire(const T& signal);
    template <class T> void Fire() { Fire(T{}); }

    // Handler: void(const T&) or void(). Returns the token for Unsubscribe.
    template <class T, class F> Subscription Subscribe(F&& handler);
    // Member function of `owner`, taking const T& or nothing. Subscribing the same
    // pair twice is refused (logged) so the method is not called twice per fire.
    template <class T, class O, class M>
        requires std::is_member_function_pointer_v<M>
    Subscription Subscribe(O* owner, M method);

    // Unsubscribe logs an error when the subscription is not there; TryUnsubscribe
    // answers false instead, silently.
    void Unsubscribe(Subscription s);
    bool TryUnsubscribe(Subscription s);
    template <class T, class O, class M>
        requires std::is_member_function_pointer_v<M>
    void Unsubscribe(O* owner, M method) {
        Remove(Id<T>(), kTypeName<std::decay_t<T>>, owner, MethodKey::Of(method), /*complain=*/true);
    }
    template <class T, class O, class M>
        requires std::is_member_function_pointer_v<M>
    bool TryUnsubscribe(O* owner, M method) {
        return Remove(Id<T>(), kTypeName<std::decay_t<T>>, owner, MethodKey::Of(method), /*complain=*/false);
    }

    // Subscribers of T right now (handlers removed during a delivery drop out of
    // the count at once).
    template <class T> int SubscriberCount() const;

    // Makes sure `count` records wait for reuse, so what subscribes for the first
    // time later (a panel's labels at its first showing) takes one of them. Call it
    // where a stall does not matter, e.g. when a level has been built.
    void KeepSpareRecords(int count);

    // Removes every subscription made through this bus object (for the root: the
    // ones made directly on it). Returns how many were removed.
    int Clear();

private:
    friend class Subscriptions;
    struct MethodKey {
        std::array<unsigned char, 2 * sizeof(void*)> bytes{};
        template <class M> static MethodKey Of(M m) {
            static_assert(sizeof(M) <= sizeof(bytes), "member function pointer too large");
            MethodKey k;
            std::memcpy(k.bytes.data(), &m, sizeof(M));
            return k;
        }
        bool operator==(const MethodKey&) const = default;
    };

    struct Handler {
        InlineFunction<void(const void*)> invoke;
        uint64_t id = 0;
        uint32_t scope = 0;
        bool alive = true;
        const void* owner = nullptr; // set only for member subscriptions
        MethodKey method;
        Handler* nextFree = nullptr; // on the root's list of records to reuse
    };

    template <class T, class F> static auto Invoker(F&& fn) {
        return [f = std::forward<F>(fn)](const void* signal) mutable {
            if constexpr (std::is_invocable_v<decltype(f)&, const T&>) f(*static_cast<const T*>(signal));
            else f();
        };
    }

    struct Signal {
        std::string_view name;
        bool declared = false;
        int depth = 0;        // deliveries of this signal in progress
        bool dirty = false;   // dead records wait for depth 0 to be erased
        std::vector<std::unique_ptr<Handler>> handlers;
    };

    template <class T> static uint32_t Id() { return TypeIndex<SignalFamily>::Of<std::decay_t<T>>(); }

    Signal& Slot(uint32_t id, std::string_view name);
    const Signal* Find(uint32_t id) const;
    void Declare(uint32_t id, std::string_view name);
    void FireErased(uint32_t id, std::string_view name, const void* signal);
    // A record for a new subscription: a reused one, or a new one.
    std::unique_ptr<Handler> NewHandler(InlineFunction<void(const void*)> invoke);
    Subscription Add(uint32_t id, std::string_view name, std::unique_ptr<Handler> h);
    bool Remove(uint32_t id, std::string_view name, const void* owner, const MethodKey& method, bool complain);
    bool Drop(Signal& s, Handler& h);
    void Compact(Signal& s);

    SignalBus* root_;
    uint32_t scope_;
    // Shared state, used on the root only.
    std::vector<std::unique_ptr<Signal>> signals_; // stable: handlers may declare more
    std::vector<Handler*> stack_; // snapshots of the deliveries in progress
    uint64_t nextId_ = 1;
    uint32_t nextScope_ = 1;
    Handler* free_ = nullptr; // records given up (and spares), owned here until reused
    Subscriptions* sets_ = nullptr; // subscription sets bound to this bus object
};

template <class T>
void SignalBus::DeclareSignal() {
    Declare(Id<T>(), kTypeName<std::decay_t<T>>);
}

template <class T>
bool SignalBus::IsDeclared() const {
    const Signal* s = root_->Find(Id<T>());
    return s && s->declared;
}

template <class T>
void SignalBus::Fire(const T& signal) {
    FireErased(Id<T>(), kTypeName<std::decay_t<T>>, &signal);
}

template <class T, class F>
Subscription SignalBus::Subscribe(F&& handler) {
    using Fn = std::decay_t<F>;
    static_assert(std::is_invocable_v<Fn&, const T&> || std::is_invocable_v<Fn&>,
                  "a signal handler takes const T& or nothing");
    return Add(Id<T>(), kTypeName<std::decay_t<T>>, NewHandler(Invoker<T>(Fn(std::forward<F>(handler)))));
}

template <class T, class O, class M>
    requires std::is_member_function_pointer_v<M>
Subscription SignalBus::Subscribe(O* owner, M method) {
    auto call = [owner, method](const T& s) {
        if constexpr (std::is_invocable_v<M, O*, const T&>) std::invoke(method, owner, s);
        else std::invoke(method, owner);
    };
    static_assert(std::is_invocable_v<M, O*, const T&> || std::is_invocable_v<M, O*>,
                  "a signal handler takes const T& or nothing");
    auto h = NewHandler(Invoker<T>(std::move(call)));
    h->owner = owner;
    h->method = MethodKey::Of(method);
    return Add(Id<T>(), kTypeName<std::decay_t<T>>, std::move(h));
}

template <class T>
int SignalBus::SubscriberCount() const {
    const Signal* s = root_->Find(Id<T>());
    if (!s) return 0;
    int n = 0;
    for (const auto& h : s->handlers) n += h->alive ? 1 : 0;
    return n;
}

} // namespace engine::di
