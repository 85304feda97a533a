#pragma once
// An object template: a builder that makes the object hierarchy with its components.
// Instantiating runs the builder inside a construction scope, so the new components
// are injected before their Awake.
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Scene;
class Transform;

struct Prefab {
    std::string name;
    std::function<GameObject*(Scene&, Transform* parent)> build;
    explicit operator bool() const { return bool(build); }
};

} // namespace engine
