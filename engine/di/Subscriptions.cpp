/*
 * Links each set into its bus's doubly linked list, newest at the head, and hands its tokens back
 * to that bus on release.
 */
#include "engine/di/Subscriptions.h"

namespace engine::di {

void Subscriptions::Bind(SignalBus& bus) {
    if (bus_ == &bus) return;
    // Clear needs the old bus_, so it comes before Detach.
    Clear();
    Detach();
    bus_ = &bus;
    next_ = bus.sets_;
    if (next_) next_->prev_ = this;
    bus.sets_ = this;
}

void Subscriptions::Clear() {
    if (bus_)
        for (const Subscription& s : tokens_) bus_->TryUnsubscribe(s);
    tokens_.clear();
}

void Subscriptions::Detach() {
    if (!bus_) return;
    if (prev_) prev_->next_ = next_;
    else bus_->sets_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    bus_ = nullptr;
}

} // namespace engine::di
