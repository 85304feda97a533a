#pragma once
// A behaviour attached to a scene object. Lifecycle, in order: Awake (once, when the
// object is first active), OnEnable, Start (before the first update), FixedUpdate /
// Update / LateUpdate while enabled, OnDisable, OnDestroy. Only components that
// override an update hook are put on that hook's per-type list.
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Runtime;
class Transform;
class Collider;
// The container sits on the core, not the other way round: the core names it and
// the injection step it calls; engine/di/Container.h defines both.
namespace di {
class Container;
template <class T> struct ConstructInjection;
} // namespace di

// kHookTriggerStay is no update list: the physics step skips the stay call on
// components that do not override it (an overlap lasting many steps is common).
enum UpdateHooks : uint8_t { kHookNone = 0, kHookUpdate = 1, kHookLate = 2, kHookFixed = 4, kHookTriggerStay = 8 };

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // The runtime the object lives in: where a component takes its systems (time,
    // input, tweens, random, graphics) from.
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return live_; }
    // Destroy was called; it goes at the end of the frame and searches skip it.
    bool destroyPending() const { return destroyPending_; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, raised on the fixed step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    bool awakened() const { return awakened_; }
    bool started() const { return started_; }
    bool handlesTriggerStay() const { return hooks_ & kHookTriggerStay; }

protected:
    // A component with nothing to do leaves its update lists until it has work again
    // (an idle burst, say), so a level of idle objects costs the frame nothing;
    // enabling it again puts it back as usual.
    void SleepUpdates();
    void WakeUpdates();
    // A component that overrides OnTriggerStay but has nobody to pass it on to (a
    // relay without listeners) stops the physics calling it, and asks again when it has.
    void SetHandlesTriggerStay(bool on);

protected:
    // Once, as the component joins its object, before anything else sees it: for
    // components that register with a runtime system from the start.
    virtual void OnAttach() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class UpdateLists;
    using InjectFn = void (*)(Component&, di::Container&);

    GameObject* owner_ = nullptr;
    InjectFn inject_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool live_ = false; // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool injected_ = false;
    bool destroyPending_ = false;
    bool deferred_ = false; // created inside a construction scope, not yet awake
    uint8_t hooks_ = kHookNone;
    int typeBucket_ = -1;
    int slot_[3] = {-1, -1, -1};
};

// Which update hooks a component type overrides, found at compile time.
template <class T>
constexpr uint8_t UpdateHooksOf() {
    uint8_t h = kHookNone;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) h |= kHookLate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) h |= kHookFixed;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>)
        h |= kHookTriggerStay;
    return h;
}

} // namespace engine
