#pragma once
// A loaded scene: its root objects and, for the game scene, the composer that binds
// and initialises the scene's services.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Runtime;
namespace di { class Container; }

// Scene-level composition, run by the scene loader around the scene's construction:
// Compose (bindings, eager services) -> injection and Awake of every scene object ->
// Initialize; Dispose when the scene unloads.
class ISceneComposer {
public:
    virtual ~ISceneComposer() = default;
    virtual void Compose(Scene& scene) = 0;
    virtual di::Container* Container() = 0;
    virtual void Initialize() = 0;
    virtual void Dispose() = 0;
};

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex)
        : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Runtime& runtime() const { return runtime_; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<GameObject*>& rootObjects() const { return roots_; }

    // First active object with this name (searching every object, roots first).
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (GameObject* r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
    }

    void SetComposer(std::unique_ptr<ISceneComposer> composer) { composer_ = std::move(composer); }
    ISceneComposer* composer() const { return composer_.get(); }

private:
    friend class GameObject;
    friend class Runtime;
    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    std::vector<GameObject*> roots_;
    std::unique_ptr<ISceneComposer> composer_;
};

} // namespace engine
