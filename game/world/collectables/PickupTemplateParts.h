#pragma once
// Small builders the pickup, box and level-end templates share: a mesh of a size
// and colour, a trigger box, a world label, a particle burst.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class Scene;
class Transform;
class GameObject;
class MeshRenderer;
class BoxCollider;
class WorldText;
class ParticleBurst;
} // namespace engine

namespace Game::pickup_parts {

engine::GameObject* Node(engine::Scene& s, engine::Transform* parent, std::string name,
                         engine::Vector3 localPos = engine::Vector3(0));
// A mesh drawn at `size` above the object's origin (its base on the road).
engine::MeshRenderer* AddMesh(engine::GameObject& go, engine::BuiltinMesh mesh, engine::Vector3 size, engine::Color c);
// A trigger box of `size` standing on the object's origin.
engine::BoxCollider* AddTrigger(engine::GameObject& go, engine::Vector3 size, bool enabled = true);
engine::WorldText* AddLabel(engine::Scene& s, engine::Transform* parent, engine::Vector3 localPos, float fontSize,
                            engine::Color c, std::string text = "");
engine::ParticleBurst* AddBurst(engine::Scene& s, engine::Transform* parent, engine::Color c, std::string name = "Burst");

} // namespace Game::pickup_parts
