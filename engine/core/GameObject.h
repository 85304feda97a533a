#pragma once
// A named node of the scene with a transform and components. Scenes own their
// objects; keep a Ref<GameObject> (never a raw pointer) across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Runtime;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return *tag_; }
    // Tags are a small fixed set: an object points at the one shared copy of its tag's
    // text, so re-tagging pooled objects in play never allocates, whatever the length.
    // InternTag makes that copy now: the first object given a tag never seen before
    // allocates it, which a tag first set in play should not.
    static void InternTag(std::string_view tag) { (void)SharedTag(tag); }
    void SetTag(std::string_view tag) {
        if (*tag_ != tag) tag_ = &SharedTag(tag);
    }
    bool CompareTag(std::string_view tag) const { return *tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Runtime& runtime() const { return *runtime_; }
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Searches this object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents<T>(out);
        for (Transform* c : transform_.children()) c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Searches this object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.activeInHierarchy()) continue;
            if (auto* c = g.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether a lasting trigger overlap has anyone to tell on this object.
    bool handlesTriggerStay() const { return stayHandlers_ != 0; }

private:
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class Runtime;
    Component* Attach(std::unique_ptr<Component> c, uint8_t hooks, Component::InjectFn inject, std::type_index type);
    void OnParentChanged(bool wasActiveInHierarchy);
    void PropagateActive(bool nowActive);
    int RootIndex() const;
    void SetRootIndex(int index);

    Scene* scene_;
    Runtime* runtime_;
    std::string name_;
    static const std::string& SharedTag(std::string_view tag);
    static const std::string* Untagged();
    const std::string* tag_ = Untagged();
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    uint16_t stayHandlers_ = 0; // components that override OnTriggerStay
    static constexpr size_t kNoIndex = size_t(-1);
    size_t objectIndex_ = kNoIndex; // in the runtime's object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    Component::InjectFn inject = nullptr;
    if constexpr (requires { &T::Construct; }) {
        // Defined by engine/di/Container.h, which a file adding such a component includes.
        inject = [](Component& comp, di::Container& k) { di::ConstructInjection<T>::Run(static_cast<T&>(comp), k); };
    }
    return static_cast<T*>(Attach(std::move(c), UpdateHooksOf<T>(), inject, typeid(T)));
}

inline Transform& Component::transform() const { return owner_->transform(); }
inline Runtime& Component::runtime() const { return owner_->runtime(); }

} // namespace engine
