#pragma once
// A component base that keeps one instance per type: a later instance destroys its
// own scene object while the first one's object still exists. Once that object is
// gone (a scene reload), the next instance created takes its place.
//
// Derived types that override Awake call MonoSingleton<T>::Awake() first and stop
// when Instance() is not this.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Trellan {

template <class T>
class MonoSingleton : public engine::Component {
public:
    // Null when no instance lives.
    static T* Instance() { return instance_.Get(); }

    void Awake() override {
        T* current = instance_.Get();
        if (current && current != this) {
            engine::Destroy(&gameObject());
            return;
        }
        // The instance is the one being created, so it is never an object that is
        // about to destroy itself as a duplicate.
        instance_.Reset(static_cast<T*>(this));
    }

protected:
    static void SetInstance(T* instance) { instance_.Reset(instance); }

private:
    static inline engine::Ref<T> instance_;
};

} // namespace Trellan
