/*
 * Creates objects, owned by the runtime and linked raw from a parent or the scene's roots, and
 * finds them by name.
 */
#include "engine/core/Scene.h"

#include "engine/core/Runtime.h"

namespace engine {

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    // The parent's scene wins over this one, so both share a scene.
    auto go = std::make_unique<GameObject>(parent ? parent->gameObject().scene() : *this, std::move(name));
    GameObject* raw = go.get();
    runtime_.objects_.push_back(std::move(go));
    runtime_.RegisterObject(raw);
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->AddChild(&raw->transform_);
        raw->transform_.MarkDirty();
    } else {
        raw->scene_->roots_.push_back(raw);
    }
    return raw;
}

GameObject* Scene::Find(std::string_view name) const {
    std::vector<const Transform*> stack;
    // Reversed so the first root pops first; the walk is depth-first, so its grandchild beats the
    // second root.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(&(*it)->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& g = t->gameObject();
        // Its children are never pushed, so the subtree is skipped.
        if (!g.activeInHierarchy()) continue;
        if (g.name() == name) return &g;
        auto& ch = t->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

} // namespace engine
