/*
 * Passes physics callbacks on as events when the other object's tag is in the listener's list.
 * Stay callbacks are also switched on and off by demand: adding a handler turns them on, and the
 * first stay that finds no handler turns them off.
 */
#include "kit/components/TriggerListener.h"

namespace Trellan {

const std::string* detail::FirstMatchingTag(const std::vector<std::string>& tags, std::string_view tag) {
    for (const std::string& t : tags)
        if (t == tag) return &t;
    return nullptr;
}

void TriggerListener::Relay(Event<TriggerListener&, engine::Collider&>& e, engine::Collider& other) {
    // Subscribers are checked first, so an event nobody hears costs no tag comparison.
    if (e.HasSubscribers() && detail::FirstMatchingTag(_tags, other.gameObject().tag())) e.Invoke(*this, other);
}

EventToken TriggerStaySignal::Add(Handler h) {
    const EventToken token = Event::Add(std::move(h));
    // An empty handler gets token 0 and leaves stays as they were.
    if (token) owner_.SetHandlesTriggerStay(true);
    return token;
}

void TriggerListener::OnTriggerStay(engine::Collider& other) {
    // The last handler is gone: no more stays until one is added.
    if (!OnTriggerStaySignal.HasSubscribers()) return SetHandlesTriggerStay(false);
    Relay(OnTriggerStaySignal, other);
}

void TriggerListener::OnParticleCollision(engine::GameObject& other) {
    if (detail::FirstMatchingTag(_tags, other.transform().gameObject().tag()) &&
        OnParticleCollisionSignal.HasSubscribers())
        OnParticleCollisionSignal.Invoke(*this, other);
}

void CollisionListener::Relay(Event<CollisionListener&, const Collision&>& e, const Collision& c) {
    // Without a transform there is no object to read a tag from, so the contact is dropped.
    if (!c.transform) return;
    if (detail::FirstMatchingTag(_tags, c.transform->gameObject().tag()) && e.HasSubscribers()) e.Invoke(*this, c);
}

void CollisionListener::OnParticleCollision(engine::GameObject& other) {
    if (detail::FirstMatchingTag(_tags, other.transform().gameObject().tag()) &&
        OnParticleCollisionSignal.HasSubscribers())
        OnParticleCollisionSignal.Invoke(*this, other);
}

} // namespace Trellan
