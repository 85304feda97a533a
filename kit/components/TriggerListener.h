#pragma once
// Tag-filtered relays that road objects listen to instead of overriding the
// physics callbacks themselves. The tags are tried in list order; at the first one
// the other object carries, the matching event is raised once (when anyone
// listens) and no further tag is tried. An empty list relays nothing.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "kit/components/Collision.h"
#include "kit/components/Event.h"

namespace Trellan {

namespace detail {
// The first of `tags` that `tag` equals, or null.
const std::string* FirstMatchingTag(const std::vector<std::string>& tags, std::string_view tag);
}

class TriggerListener;

// Stays come on every step an overlap lasts, and a road holds many overlaps nobody
// listens to: the listener takes them from the physics only while this has handlers.
class TriggerStaySignal : public Event<TriggerListener&, engine::Collider&> {
public:
    explicit TriggerStaySignal(TriggerListener& owner) : owner_(owner) {}
    TriggerStaySignal(const TriggerStaySignal&) = delete;
    TriggerStaySignal& operator=(const TriggerStaySignal&) = delete;
    EventToken Add(Handler h);
    EventToken operator+=(Handler h) { return Add(std::move(h)); }

private:
    TriggerListener& owner_;
};

class TriggerListener : public engine::Component {
public:
    // Set on the template: the tags reacted to, in priority order.
    std::vector<std::string> _tags;

    Event<TriggerListener&, engine::Collider&> OnTriggerEnterSignal;
    Event<TriggerListener&, engine::Collider&> OnTriggerExitSignal;
    TriggerStaySignal OnTriggerStaySignal{*this};
    Event<TriggerListener&, engine::GameObject&> OnParticleCollisionSignal;

    void OnTriggerEnter(engine::Collider& other) override { Relay(OnTriggerEnterSignal, other); }
    void OnTriggerExit(engine::Collider& other) override { Relay(OnTriggerExitSignal, other); }
    void OnTriggerStay(engine::Collider& other) override;
    // Raised by a particle system whose particles hit this object.
    void OnParticleCollision(engine::GameObject& other);

private:
    friend class TriggerStaySignal;
    void Relay(Event<TriggerListener&, engine::Collider&>& e, engine::Collider& other);
};

// The same relay for solid contacts. The physics step raises no solid contacts, so
// these run only when something reports one.
class CollisionListener : public engine::Component {
public:
    std::vector<std::string> _tags;

    Event<CollisionListener&, const Collision&> OnCollisionEnterSignal;
    Event<CollisionListener&, const Collision&> OnCollisionExitSignal;
    Event<CollisionListener&, const Collision&> OnCollisionStaySignal;
    Event<CollisionListener&, engine::GameObject&> OnParticleCollisionSignal;

    void OnCollisionEnter(const Collision& c) { Relay(OnCollisionEnterSignal, c); }
    void OnCollisionExit(const Collision& c) { Relay(OnCollisionExitSignal, c); }
    void OnCollisionStay(const Collision& c) { Relay(OnCollisionStaySignal, c); }
    void OnParticleCollision(engine::GameObject& other);

private:
    void Relay(Event<CollisionListener&, const Collision&>& e, const Collision& c);
};

} // namespace Trellan
