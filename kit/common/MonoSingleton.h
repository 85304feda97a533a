#pragma once
// A component base that keeps one instance per type and runtime: a later instance
// destroys its own scene object while the first one's object still exists. Once
// that object is gone (a scene reload), the next instance created takes its place.
// The slot lives in the runtime, so two runtimes (or one after another) never share it.
//
// Derived types that override Awake call MonoSingleton<T>::Awake() first and stop
// when Instance(runtime()) is not this.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Trellan {

template <class T>
class MonoSingleton : public engine::Component {
public:
    // Null when no instance lives in the runtime.
    static T* Instance(engine::Runtime& runtime) {
        const Slot* slot = runtime.FindService<Slot>();
        return slot ? slot->instance.Get() : nullptr;
    }

    void Awake() override {
        Slot& slot = runtime().template Service<Slot>();
        T* current = slot.instance.Get();
        if (current && current != this) {
            runtime().Destroy(&gameObject());
            return;
        }
        // The instance is the one being created, so it is never an object that is
        // about to destroy itself as a duplicate.
        slot.instance.Reset(static_cast<T*>(this));
    }

private:
    struct Slot final : engine::RuntimeService {
        explicit Slot(engine::Runtime&) {}
        engine::Ref<T> instance;
    };
};

} // namespace Trellan
