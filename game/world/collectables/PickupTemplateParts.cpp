/*
 * Builds the small scene pieces that templates are put together from, mostly by adapting the
 * road_parts builders. Sizes are final dimensions, and meshes and triggers are raised by half
 * their height, so a caller places an object by its base. AddBurst makes a child through Node,
 * while AddMesh and AddTrigger add to the object they are given.
 */
#include "game/world/collectables/PickupTemplateParts.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/world/gates/RoadTemplateParts.h"

namespace Game::pickup_parts {

engine::GameObject* Node(engine::Scene& s, engine::Transform* parent, std::string name, engine::Vector3 localPos) {
    engine::GameObject* go = s.CreateObject(std::move(name), parent);
    go->transform().SetLocalPosition(localPos);
    return go;
}

// The pickups stand on their origin: meshes and triggers rise from it.
engine::MeshRenderer* AddMesh(engine::GameObject& go, engine::BuiltinMesh mesh, engine::Vector3 size, engine::Color c) {
    // The built-in cylinder and capsule are two units tall, the others one.
    const bool tall = mesh == engine::BuiltinMesh::Cylinder || mesh == engine::BuiltinMesh::Capsule;
    // A cylinder asked for at height 1.8 gets a y scale of 0.9, while a cube keeps 1.8.
    const engine::Vector3 scale{size.x, tall ? size.y * 0.5f : size.y, size.z};
    // The offset uses size.y and not the scale, because the centre sits at half the drawn height
    // for either kind of mesh.
    return road_parts::AddMesh(go, mesh, scale, road_parts::Material(c), {0, size.y * 0.5f, 0});
}

engine::BoxCollider* AddTrigger(engine::GameObject& go, engine::Vector3 size, bool enabled) {
    auto* box = road_parts::AddTrigger(go, size, {0, size.y * 0.5f, 0}, {});
    if (!enabled) box->SetEnabled(false);
    return box;
}

engine::WorldText* AddLabel(engine::Scene& s, engine::Transform* parent, engine::Vector3 localPos, float fontSize,
                            engine::Color c, std::string text) {
    return road_parts::Label(s, parent, "Label", localPos, fontSize, c, std::move(text));
}

engine::ParticleBurst* AddBurst(engine::Scene& s, engine::Transform* parent, engine::Color c, std::string name) {
    engine::GameObject* go = Node(s, parent, std::move(name), {0, 0.5f, 0});
    auto* p = go->AddComponent<engine::ParticleBurst>();
    p->settings.color = c;
    return p;
}

} // namespace Game::pickup_parts
