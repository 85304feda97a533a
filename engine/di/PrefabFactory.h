#pragma once
// Makes scene objects from a template and hands back one component of the new
// object, with every new component injected from the container that owns the
// factory (before its Awake). The container binds the runtime (the app's project
// context does). Component types name theirs as a nested alias:
//     struct Money : engine::Component { using Factory = engine::di::PrefabFactory<Money>; ... };
//     container.Bind<Money::Factory>();
//     Money* m = moneyFactory.Create(moneyTemplate, parent);
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/di/Container.h"

namespace engine::di {

template <class T>
class PrefabFactory {
public:
    void Construct(Runtime& runtime, Container& container) {
        runtime_ = &runtime;
        container_ = &container;
    }

    // The T on the new object's root or below it; null (and logged) when the
    // template failed or has no T, the object then stays in the scene.
    T* Create(const Prefab& prefab, Transform* parent = nullptr) {
        GameObject* made = runtime_->Instantiate(prefab, parent, container_);
        if (!made) return nullptr;
        T* component = made->GetComponentInChildren<T>(/*includeInactive=*/true);
        if (!component) Log::Error("PrefabFactory: template '", prefab.name, "' has no ", kTypeName<T>);
        return component;
    }

private:
    Runtime* runtime_ = nullptr;
    Container* container_ = nullptr;
};

} // namespace engine::di
